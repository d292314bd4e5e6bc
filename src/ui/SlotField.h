#pragma once
// A slot's edit field: double-clicking it, or pressing Enter or F4 in it, chooses the slot's file;
// its context menu offers «Выбрать файл…», «Очистить» and «Подогнать…» as well.

#include <QLineEdit>
#include <functional>

class QMenu;

class SlotField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    /// Asked whether «Подогнать…» can be chosen each time the context menu opens.
    void SetFitCheck(std::function<bool()> canFit) { canFit_ = std::move(canFit); }
    /// The context menu: the edit's own items, «Выбрать файл…», «Очистить» and «Подогнать…».
    QMenu* CreateContextMenu();

signals:
    /// The user asks for the slot's chooser, by mouse or from the keyboard.
    void Activated();
    /// «Подогнать…» was chosen.
    void FitRequested();
    /// «Очистить» was chosen.
    void ClearRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<bool()> canFit_;
};
