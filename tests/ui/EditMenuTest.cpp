// The "Правка" menu: undo and redo from the menu and the keyboard, also while typing in a field.

#include "TestWorkspace.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>

// Two tests check that the form's undo and redo steps are reachable from the UndoItem and RedoItem
// actions and from Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, and that each step restores the widgets and
// the theme's state, not only the text.
class EditMenuTest : public QObject {
    Q_OBJECT

private slots:
    void undoAndRedoNameTheStepAndTakeItBack();
    void ctrlZInATextFieldTakesBackTheThemesStep();
};

void EditMenuTest::undoAndRedoNameTheStepAndTakeItBack() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* undo = Find<QAction>(form, "UndoItem");
    auto* redo = Find<QAction>(form, "RedoItem");
    // What the start-up did is not the user's to undo.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    QCOMPARE(undo->text(), QString("&Отменить"));

    auto* field = Find<QLineEdit>(form, "Edit7");
    const QString description = field->text();
    const QString first = workspace.Picture("first.png", 240, 320);
    const QString second = workspace.Picture("second.png", 120, 160);
    // The two double-clicks take these answers in order, so the slot holds the first picture and
    // then the second, giving two steps to undo.
    dialogs.answers << first << second;
    DoubleClick(field);
    DoubleClick(field);
    QCOMPARE(undo->text(), QString("Отменить: выбор файла для idle_wallpaper"));
    QVERIFY(undo->isEnabled());
    const QString staged = workspace.Temp() + "/idle_wallpaper.png";
    QFile original(first);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = original.readAll();

    auto* preview = Find<QLabel>(form, "Image2");
    // The preview shows the last choice at its own size, 120 × 160, so the later 240 × 320 proves
    // the undo reached the preview.
    QCOMPARE(preview->pixmap().size(), QSize(120, 160));
    undo->trigger();
    QCOMPARE(field->text(), first);
    // The preview shows what the slot holds again.
    QCOMPARE(preview->pixmap().size(), QSize(240, 320));
    QFile back(staged);
    QVERIFY(back.open(QIODevice::ReadOnly));
    // The staged copy gets the first picture's bytes back, not only the field its path.
    QCOMPARE(back.readAll(), firstBytes);
    QCOMPARE(redo->text(), QString("Повторить: выбор файла для idle_wallpaper"));
    QVERIFY(redo->isEnabled());
    // The second undo goes back past both choices: the staged file is gone, the preview hidden,
    // nothing is left to undo and the files list is empty.
    undo->trigger();
    QCOMPARE(field->text(), description);
    QVERIFY(!QFile::exists(staged));
    QVERIFY(preview->isHidden());
    QVERIFY(!undo->isEnabled());
    QCOMPARE(form.State().FilesList(), PackageList{});

    // Ctrl+Y and Ctrl+Shift+Z both redo.
    QTest::keyClick(&form, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(field->text(), first);
    QVERIFY(!preview->isHidden());
    QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), second);
    QVERIFY(!redo->isEnabled());
    QCOMPARE(form.State().FilesList().size(), 2u);
}

void EditMenuTest::ctrlZInATextFieldTakesBackTheThemesStep() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* title = Find<QLineEdit>(form, "TNEdit");
    auto* author = Find<QLineEdit>(form, "TAEdit");
    title->setFocus();
    QTest::keyClicks(title, "Autumn");
    // Leaving the field ends its step.
    QTest::keyClick(title, Qt::Key_Tab);
    QTRY_VERIFY(author->hasFocus());
    title->setFocus();
    QTest::keyClicks(title, " 2");
    // The undo text names the field by its caption, and typing " 2" after leaving and coming back
    // is a separate step from "Autumn".
    QCOMPARE(Find<QAction>(form, "UndoItem")->text(), QString("Отменить: правка поля «Название»"));

    // Ctrl+Z pressed inside the line edit takes back the form's steps one by one: the first
    // removes " 2", the second removes "Autumn".
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(title->text(), QString("Autumn"));
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(title->text(), QString());
    // The theme's title follows the field, so the undo reaches the model as well as the widget.
    QCOMPARE(form.State().Metadata().Title, std::string());
    QTest::keyClick(title, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(title->text(), QString("Autumn"));
    QCOMPARE(form.State().Metadata().Title, std::string("Autumn"));
}

QTEST_MAIN(EditMenuTest)
#include "EditMenuTest.moc"
