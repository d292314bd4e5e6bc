#include "SlotField.h"

#include <QKeyEvent>

void SlotField::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    emit Activated();
}

void SlotField::keyPressEvent(QKeyEvent* event) {
    // F4 opens a chooser as it drops a list down elsewhere.
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        emit Activated();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
