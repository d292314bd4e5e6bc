#pragma once
// A slot's edit field: double-clicking it, or pressing Enter or F4 in it, chooses the slot's file.

#include <QLineEdit>

class SlotField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    /// The user asks for the slot's chooser, by mouse or from the keyboard.
    void Activated();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
