/*
 * A line edit that asks for its slot's chooser in three ways: a double-click, a plain Enter,
 * Return or F4, or «Выбрать файл…» in its menu. All three emit Activated, while «Очистить» and
 * «Подогнать…» emit their own signals. The menu is built anew at each opening, so the fit check is
 * asked every time.
 */
#include "SlotField.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

void SlotField::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler runs first, so the double-click still selects a word before the signal goes
    // out.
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

QMenu* SlotField::CreateContextMenu() {
    QMenu* menu = createStandardContextMenu();
    menu->addSeparator();
    QAction* choose = menu->addAction(tr("Выбрать файл…"));
    choose->setObjectName("ChooseAction");
    connect(choose, &QAction::triggered, this, &SlotField::Activated);
    QAction* clear = menu->addAction(tr("Очистить"));
    clear->setObjectName("ClearAction");
    connect(clear, &QAction::triggered, this, &SlotField::ClearRequested);
    QAction* fit = menu->addAction(tr("Подогнать…"));
    fit->setObjectName("FitAction");
    // With no check set, the item stays enabled.
    fit->setEnabled(!canFit_ || canFit_());
    connect(fit, &QAction::triggered, this, &SlotField::FitRequested);
    return menu;
}

void SlotField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    // popup does not block, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
