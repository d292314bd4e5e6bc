// The main window's controls, focus order, start and end, the log lines written when the focus
// leaves a metadata field, and what each change of the document redraws.

#include "TestWorkspace.h"
#include "ui/HelpUnit.h"
#include "ui/MainForm.h"
#include "ui/WebLinks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// Qt Test cases for the main window and the about box; each test slot builds its own Workspace,
// FakeDialogs and TForm1 (labels also builds a TAboutBox), so no state carries from one slot to
// the next. The data-driven slots pair a `_data` function with the test: QTest calls the data
// function first and then runs the test once per row, and QFETCH reads each column by name and
// type. FakeDialogs records file requests, opened URLs and error texts instead of showing
// anything, so the tests check those lists. Tests that send keys show the window and wait until it
// is active first, because keyboard focus and key events only reach widgets of the active window.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void controlInventory_data();
    void controlInventory();
    void labels_data();
    void labels();
    void windowFrameAndMenu();
    void startState();
    void slotHintsGiveTheTargetSize_data();
    void slotHintsGiveTheTargetSize();
    void keysDoWhatTheMouseDoes_data();
    void keysDoWhatTheMouseDoes();
    void startRemovesWhatKilledCopiesLeft();
    void focusOrderOnEachPage_data();
    void focusOrderOnEachPage();
    void fieldExitLogging();
    void bannersOpenTheirPages();
    void aChangeRedrawsOnlyWhatItChanged();
    void startAndEndFailuresShowTheBox();
};

// One row per control, named after its object name. QWidget::geometry() is relative to the parent
// widget, so a control inside a container gets its position within that container.
void MainWindowTest::controlInventory_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // The text defaults to empty, which controlInventory reads as "do not check the text", so rows
    // without a caption check only the geometry.
    auto row = [](const char* name, QRect geometry, const char* text = "") {
        QTest::newRow(name) << QString(name) << geometry << QString::fromUtf8(text);
    };
    row("Client", {0, 0, 946, 510});
    row("Panel1", {10, 8, 174, 311});
    row("Image1", {10, 10, 154, 291});
    row("TCButton", {8, 328, 177, 49}, "Создать тему");
    row("GroupBox3", {8, 384, 833, 81}, "Цветовая схема");
    row("CheckBox1", {8, 24, 361, 17},
        "Использовать цветовую схему по умолчанию (из темы DeepBlue)");
    row("CSEdit", {136, 46, 633, 21});
    row("SpeedButton2", {776, 46, 41, 22}, "...");
    row("Image3", {848, 392, 88, 31});
    row("Image4", {848, 430, 88, 31});
    row("TabbedNotebook1", {192, 8, 745, 369});
    row("ProgressBar1", {0, 472, 946, 19});
    row("StatusBar1", {0, 491, 946, 19});
    row("TNEdit", {16, 48, 161, 21});
    row("TAEdit", {16, 120, 161, 21});
    row("TDEdit", {16, 192, 161, 21});
    row("TVEdit", {240, 48, 161, 21}, "1.0");
    row("TREdit", {240, 120, 161, 21}, "240x320 pixels");
    row("TVendEdit", {240, 192, 161, 21});
    row("TPEdit", {472, 48, 161, 21}, "0");
    row("TUEdit", {472, 120, 161, 21});
    row("Edit0", {8, 32, 697, 21});
    row("Edit37", {8, 288, 697, 21});
    row("Edit6", {8, 16, 225, 21});
    row("Edit21", {8, 304, 225, 21});
    row("Edit22", {248, 16, 225, 21});
    row("Edit35", {248, 304, 225, 21});
    row("Panel2", {480, 5, 250, 330});
    row("Image2", {5, 5, 240, 320});
    row("Edit4", {16, 24, 689, 21});
    row("Edit17", {16, 144, 689, 21});
    row("Edit13", {16, 224, 689, 21});
    row("Edit36", {16, 264, 689, 21});
}

void MainWindowTest::controlInventory() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    QWidget* control = Find(form, name);
    // QVERIFY stops the row here if no control has that name, so the geometry check never
    // dereferences a null pointer.
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // Because of this test, a row cannot assert that a control's text is empty; an empty expected
    // text skips the comparison.
    if (!text.isEmpty())
        QCOMPARE(Text(control), text);
}

void MainWindowTest::labels_data() {
    // Labels take their caption's size, so only their top-left corner is fixed.
    QTest::addColumn<bool>("about"); // in the about box's panel rather than the main window
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QString>("caption");
    // The row name carries the window as a prefix because Label2, Label5 and Label9 exist in both
    // windows; the prefix keeps their row names distinct.
    auto row = [](bool about, const char* name, QPoint position, const char* caption) {
        QTest::addRow("%s %s", about ? "about" : "main", name)
            << about << QString(name) << position << QString::fromUtf8(caption);
    };
    row(false, "Label1", {16, 24}, "Название:");
    row(false, "Label2", {16, 96}, "Автор:");
    row(false, "Label3", {16, 168}, "Дата создания:");
    row(false, "Label4", {240, 24}, "Версия темы:");
    row(false, "Label5", {240, 96}, "Разрешение");
    row(false, "Label6", {240, 168}, "Продавец:");
    row(false, "Label7", {472, 24}, "Цена:");
    row(false, "Label8", {472, 96}, "URL:");
    row(false, "Label9", {8, 48}, "Файл цветовой схемы:");
    row(true, "ProductName", {88, 16}, "Benq-Siemens EL71 Kestrova by Morvane");
    row(true, "Version", {88, 42}, "Version 1.0.3.0 (beta-version)");
    row(true, "Label9", {88, 68}, "Дата релиза:");
    row(true, "Label10", {176, 68}, "30.07.2007");
    row(true, "Comments", {88, 120}, "Comments:");
    row(true, "Label2", {8, 136},
        "Данная версия предназначена для тестирования на совместимость с телефонами "
        "Benq-Siemens E71 и EL71.");
    row(true, "Label5", {8, 176},
        "В настоящей версии программы не реализовано много возможностей тем для телефонов "
        "Benq-Siemens. В частности, нет возможности изменить цветовую схему. Если кто-то "
        "владеет информацией по поводу расшифровки цветовой схемы и хочет помочь развитию "
        "проекта, обращайтесь к автору. :-)");
}

void MainWindowTest::labels() {
    QFETCH(bool, about);
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QString, caption);
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    // Both windows are built on every row, but only the one chosen by the about column is
    // searched.
    TAboutBox box(dialogs, nullptr);
    // The cast gives both branches of the conditional operator the same type, QWidget&.
    QWidget& window = about ? static_cast<QWidget&>(box) : form;
    auto* label = Find<QLabel>(window, name);
    QVERIFY(label);
    QCOMPARE(label->pos(), position);
    QCOMPARE(label->text(), caption);
}

void MainWindowTest::windowFrameAndMenu() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QString("Benq-Siemens EL71 Kestrova by Morvane (beta version)"));
    // Equal minimum and maximum sizes leave the user no size to drag to.
    QCOMPARE(form.minimumSize(), form.maximumSize()); // cannot be resized
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The central widget has the same size as the Client row in controlInventory_data.
    QCOMPARE(form.centralWidget()->size(), QSize(946, 510));
    QCOMPARE(form.font().pixelSize(), 11);

    auto* notebook = Find<QTabWidget>(form, "TabbedNotebook1");
    QStringList tabs;
    for (int page = 0; page < notebook->count(); ++page)
        tabs << notebook->tabText(page);
    QCOMPARE(tabs, QStringList({"Настройки", "Мелодии", "Картинки", "Анимация"}));

    QStringList menus;
    // menu() is dereferenced without a check, so every top-level action of the menu bar must carry
    // a menu or this loop crashes.
    for (QAction* menu : form.menuBar()->actions()) {
        QStringList items;
        for (QAction* item : menu->menu()->actions())
            items << item->text();
        // Separators are actions with empty text, which is why the expected "Тема" entry holds ",
        // , " twice.
        menus << menu->text() + ": " + items.join(", ");
    }
    // Between "Файл", which keeps its one item, and "Справка": the theme as a whole.
    QCOMPARE(menus, QStringList({"&Файл: &Выход",
                                 "&Тема: &Открыть тему…, , Обзор темы…, Цветовая схема…, , "
                                 "Папка с темами",
                                 "&Язык: Русский, English", "С&правка: Помощь, О программе"}));

    QCOMPARE(form.StatusText(), QString("Вас приветствует Kestrova для Benq-Siemens EL71!"));
    QCOMPARE(Find(form, "StatusPanel0")->width(), 350);
    QCOMPARE(Text(Find(form, "StatusPanel1")), QString());
    QCOMPARE(Find(form, "StatusPanel1")->width(), 50);
    auto* progress = Find<QProgressBar>(form, "ProgressBar1");
    QCOMPARE(progress->minimum(), 0);
    QCOMPARE(progress->maximum(), 100);
    QCOMPARE(progress->value(), 0);
    QVERIFY(Find<QLineEdit>(form, "TREdit")->isReadOnly());
    QCOMPARE(Find(form, "Image3")->toolTip(), QString("Сайт автора"));
    QCOMPARE(Find(form, "Image4")->toolTip(), QString("Фан-клуб e/el71"));
    // The banner picture must already be loaded by the time the constructor returns.
    QVERIFY(!Find<QLabel>(form, "Image1")->pixmap().isNull());

    // "Выход" closes the window without asking.
    form.findChild<QAction*>("N6")->trigger();
    // The window is hidden right after the trigger, with no confirmation dialog in between.
    QVERIFY(!form.isVisible());
}

void MainWindowTest::startState() {
    Workspace workspace;
    // The description file is written before the form is built because the constructor reads it.
    QFile ini(workspace.Program() + "descr.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The keys differ in case ("d0", "D37") and the second value has spaces and quotes around it;
    // the Edit37 check below shows that key lookup ignores case and that the spaces and quotes are
    // stripped.
    ini.write("[DESCRIPTIONS]\nd0=Мелодия звонка\nD37=  \"Список рассылки\"  \n");
    ini.close();
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());

    // A readable descr.ini and a working log produce no error box at start.
    QVERIFY(dialogs.errorTexts.isEmpty());
    QCOMPARE(Text(Find(form, "Edit0")), QString("Мелодия звонка"));
    QCOMPARE(Find(form, "Edit0")->toolTip(), QString("Мелодия звонка"));
    // Shown from its beginning: the cursor, and so the visible part, is at the start.
    QCOMPARE(Find<QLineEdit>(form, "Edit0")->cursorPosition(), 0);
    QCOMPARE(Text(Find(form, "Edit37")), QString("Список рассылки"));
    // A slot without a description starts empty and shows no hint.
    QCOMPARE(Text(Find(form, "Edit5")), QString());
    QCOMPARE(Find(form, "Edit5")->toolTip(), QString());
    QCOMPARE(Find<QTabWidget>(form, "TabbedNotebook1")->currentIndex(), 0);
    // Staging goes into the workspace's temporary folder, and nothing is staged or chosen yet.
    QCOMPARE(QString::fromStdString(form.State().TempDir()), workspace.Temp());
    QVERIFY(form.State().FilesList().empty());
    for (auto flag : form.State().SlotChosen())
        QCOMPARE(flag, 0);
    const QString date = Text(Find(form, "TDEdit"));
    // The date field holds a year of four digits, then a month and a day without leading zeros:
    // "2007-7-30" matches, "2007-07-30" does not. The failing date is printed as the message.
    QVERIFY2(QRegularExpression("^\\d{4}-[1-9]\\d?-[1-9]\\d?$").match(date).hasMatch(),
             qPrintable(date));
    // The start line is the last line in the log once the constructor returns.
    QVERIFY(workspace.Log().endsWith(" - program started!\n"));
    // The default scheme box starts checked, and that keeps the scheme field and its browse button
    // disabled.
    QVERIFY(Find<QCheckBox>(form, "CheckBox1")->isChecked());
    QVERIFY(!Find(form, "CSEdit")->isEnabled());
    QVERIFY(!Find(form, "SpeedButton2")->isEnabled());
}

// For picture and animation slots the hint is the description, a newline, and the on-screen size;
// for melodies it is the description alone.
void MainWindowTest::slotHintsGiveTheTargetSize_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("hint");
    QTest::newRow("full-screen picture") << "Edit7"
                                         << "Обои\nРазмер элемента на экране: 240 × 320 пикселей";
    QTest::newRow("picture") << "Edit6"
                             << "Полоса\nРазмер элемента на экране: 212 × 52 пикселей";
    QTest::newRow("full-screen animation")
        << "Edit4"
        << "Включение\nРазмер элемента на экране: 240 × 320 пикселей";
    QTest::newRow("animation") << "Edit10"
                               << "Часы\nРазмер элемента на экране: 48 × 48 пикселей";
    QTest::newRow("melody: no size") << "Edit0"
                                     << "Звонок";
    // Edit8 is a picture slot, but the file has no d8 key, so it gets no hint at all, not even the
    // size line.
    QTest::newRow("no description: no hint") << "Edit8"
                                             << "";
}

void MainWindowTest::slotHintsGiveTheTargetSize() {
    QFETCH(QString, field);
    QFETCH(QString, hint);
    Workspace workspace;
    QFile ini(workspace.Program() + "descr.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The section is written in lower case here and in upper case in startState; both are read, so
    // the section name is matched without regard to case.
    ini.write("[descriptions]\nd0=Звонок\nd4=Включение\nd6=Полоса\nd7=Обои\nd10=Часы\n");
    ini.close();
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    QCOMPARE(Find(form, field)->toolTip(), hint);
}

void MainWindowTest::keysDoWhatTheMouseDoes_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // "melody" means one file request with the melody title, "picture" means one request with a
    // preview pane, "help" means the help file opened as a URL, and "" means no request and no
    // URL.
    QTest::addColumn<QString>("opens"); // "melody", "picture", "help" or "" for nothing
    QTest::newRow("Enter on a melody field") << "Edit0" << int(Qt::Key_Return) << 0 << "melody";
    // Key_Enter with KeypadModifier is the keypad's Enter, which must act like Return.
    QTest::newRow("keypad Enter on an animation field")
        << "Edit4" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "picture";
    QTest::newRow("F4 on a picture field") << "Edit7" << int(Qt::Key_F4) << 0 << "picture";
    QTest::newRow("a letter is typed as before") << "Edit7" << int(Qt::Key_A) << 0 << "";
    // F4 with Alt held must not open the picture chooser.
    QTest::newRow("Alt+F4 is not F4") << "Edit7" << int(Qt::Key_F4) << int(Qt::AltModifier) << "";
    QTest::newRow("F1 in a text field") << "TNEdit" << int(Qt::Key_F1) << 0 << "help";
    QTest::newRow("F1 on a slot field") << "Edit0" << int(Qt::Key_F1) << 0 << "help";
}

void MainWindowTest::keysDoWhatTheMouseDoes() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, opens);
    Workspace workspace;
    // An empty help.chm in the working directory; the temporary QFile closes it when the statement
    // ends. F1 is expected to open exactly this file's absolute path.
    QFile(workspace.Cwd() + "/help.chm").open(QIODevice::WriteOnly);
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget* widget = Find(form, control);
    // parentWidget() is taken to be the notebook page itself, so every field named in the rows
    // must sit directly on its page for the page to be shown.
    Find<QTabWidget>(form, "TabbedNotebook1")->setCurrentWidget(widget->parentWidget());
    widget->setFocus(Qt::TabFocusReason);

    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QStringList titles;
    // Picture and animation requests are recognised by their preview pane; any other request is
    // recorded by its title.
    for (const FileRequest& request : dialogs.requests)
        titles << (request.previewPane ? "picture" : request.title);
    // Each key opens at most one dialog, so the expected lists hold one request or none.
    QCOMPARE(titles, opens == "melody"    ? QStringList{"Выберите файл..."}
                     : opens == "picture" ? QStringList{"picture"}
                                          : QStringList());
    QCOMPARE(dialogs.openedUrls, opens == "help"
                                     ? QList<QUrl>{QUrl::fromLocalFile(
                                           QDir(workspace.Cwd()).absoluteFilePath("help.chm"))}
                                     : QList<QUrl>());
    QVERIFY(dialogs.errorTexts.isEmpty());
}

// A copy killed in the middle of staging leaves its hidden temporary; the next start finds
// nobody holding it and removes it, and leaves the staged files themselves alone.
void MainWindowTest::startRemovesWhatKilledCopiesLeft() {
    Workspace workspace;
    // A hidden, dotted name with a random-looking suffix, beside the finished staged file of the
    // same picture.
    const QString dead = workspace.Temp() + "/.idle_wallpaper.jpg.Qw3Rt5";
    const QString staged = workspace.Temp() + "/idle_wallpaper.jpg";
    for (const QString& path : {dead, staged}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half a picture");
    }
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    QVERIFY(!QFileInfo::exists(dead));
    QVERIFY(QFileInfo::exists(staged));
    QCOMPARE(QString::fromStdString(form.State().TempDir()), workspace.Temp());
    // Removing the leftover shows no note to the user.
    QCOMPARE(form.NoteText(), QString());
}

void MainWindowTest::focusOrderOnEachPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    // Unchecking the default scheme box enables CSEdit, and the field then comes before CheckBox1
    // in the tab order.
    QTest::addColumn<bool>("ownScheme"); // the scheme field is enabled and joins the order
    const QStringList settings{"TNEdit", "TAEdit",    "TDEdit", "TVEdit",
                               "TREdit", "TVendEdit", "TPEdit", "TUEdit"};
    QTest::newRow("Настройки") << 0 << settings << false;
    QTest::newRow("Настройки, own scheme") << 0 << settings << true;
    QTest::newRow("Мелодии") << 1 << QStringList{"Edit0", "Edit1", "Edit2", "Edit3", "Edit37"}
                             << false;
    QStringList pictures;
    // Slots 10, 13, 17, 26 and 36 are left out here because they sit on the Анимация page;
    // together the pages cover every slot from 0 to 37 once each.
    for (int slot : {6,  7,  8,  9,  11, 12, 14, 15, 16, 18, 19, 20, 21,
                     22, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35})
        pictures << QString("Edit%1").arg(slot);
    QTest::newRow("Картинки") << 2 << pictures << false;
    // This order is not ascending: Edit36 and Edit26 come before Edit17.
    QTest::newRow("Анимация") << 3 << QStringList{"Edit4",  "Edit5",  "Edit10", "Edit13",
                                                  "Edit36", "Edit26", "Edit17"}
                              << false;
}

void MainWindowTest::focusOrderOnEachPage() {
    QFETCH(int, page);
    QFETCH(QStringList, order);
    QFETCH(bool, ownScheme);
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Find<QTabWidget>(form, "TabbedNotebook1")->setCurrentIndex(page);
    // CheckBox1 starts checked, so this click unchecks it and enables CSEdit.
    if (ownScheme)
        QTest::mouseClick(Find(form, "CheckBox1"), Qt::LeftButton);

    // Tab from the button runs through the colour-scheme group and the tabs into the page.
    Find(form, "TCButton")->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited;
    // The number of focus stops in the scheme group: CheckBox1 alone, or CSEdit and then CheckBox1
    // when the field is enabled.
    const int group = ownScheme ? 2 : 1;
    // Tab presses: the group, one for the tab bar, then one per field. For Мелодии without an own
    // scheme that is 1 + 1 + 5 = 7.
    for (int step = 0; step < group + 1 + order.size(); ++step) {
        // Each Tab goes to whichever widget holds the focus at that moment.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    if (ownScheme)
        QCOMPARE(visited[0]->objectName(), QString("CSEdit"));
    // In both cases the last stop of the group is CheckBox1, and the tab bar follows it.
    QCOMPARE(visited[group - 1]->objectName(), QString("CheckBox1"));
    QVERIFY(qobject_cast<QTabBar*>(visited[group]));
    QStringList fields;
    for (QWidget* widget : visited.mid(group + 1))
        fields << widget->objectName();
    QCOMPARE(fields, order);
}

void MainWindowTest::fieldExitLogging() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* title = Find<QLineEdit>(form, "TNEdit");
    // The date is read here because the field holds the current date and the expected log has to
    // include it.
    const QString date = Find<QLineEdit>(form, "TDEdit")->text();
    // Only lines written after this snapshot are compared.
    const QString start = workspace.Log();

    // Each entry focuses a control and types into it; the typed text is added after the existing
    // text, so "1.0" with "2.0" becomes "1.02.0", and "0" with "5" becomes "05".
    const std::pair<const char*, const char*> visits[] = {
        {"TNEdit", "Aurora"}, {"TAEdit", ""},         {"TNEdit", ""}, {"TCButton", ""},
        {"TDEdit", ""},       {"TVEdit", "2.0"},      {"TREdit", ""}, {"TVendEdit", ""},
        {"TPEdit", "5"},      {"TUEdit", "http://x"}, {"TNEdit", ""},
    };
    // A line is written only when the focus leaves a field, so the last entry makes TUEdit log and
    // adds no line for TNEdit itself. The second TNEdit visit logs "Aurora" again even though
    // nothing was typed.
    for (const auto& [name, typed] : visits) {
        QWidget* control = Find(form, name);
        control->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(control, typed);
    }
    // Every move to another control logs the field left, changed or not; the button and the
    // read-only resolution field log nothing.
    QCOMPARE(workspace.Log(), start +
                                  "The Name of theme change to Aurora\n"
                                  "The Author of theme change to \n"
                                  "The Name of theme change to Aurora\n"
                                  "The Creation date of theme change to " +
                                  date +
                                  "\n"
                                  "The Version of theme change to 1.02.0\n"
                                  "The Vendor of theme change to \n"
                                  "The Price of theme change to 05\n"
                                  "The URL of theme change to http://x\n");

    // Switching to another window and back writes nothing.
    const QString before = workspace.Log();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Coming back to the window gives the focus back to the title field it had before.
    QCOMPARE(title->hasFocus(), true);
    QCOMPARE(workspace.Log(), before);

    // Nor does opening the menu bar, with Alt or with a click, and closing it again.
    QTest::keyClick(title, Qt::Key_Alt);
    QTest::keyClick(form.menuBar(), Qt::Key_Escape);
    // A click on the first menu title opens its popup. The first Escape closes the popup, and the
    // second one leaves the menu bar.
    QTest::mouseClick(form.menuBar(), Qt::LeftButton, {},
                      form.menuBar()->actionGeometry(form.menuBar()->actions().first()).center());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Pending focus events are delivered before the log is compared, so a late line would still
    // show up.
    QApplication::processEvents();
    QCOMPARE(workspace.Log(), before);
}

void MainWindowTest::bannersOpenTheirPages() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    const QString status = form.StatusText();
    QTest::mouseClick(Find(form, "Image3"), Qt::LeftButton);
    QTest::mouseClick(Find(form, "Image4"), Qt::LeftButton);
    // The two pages open in the order of the clicks, with no error.
    QCOMPARE(dialogs.openedUrls, QList<QUrl>({QUrl(MakerSiteUrl), QUrl(FanClubUrl)}));
    QVERIFY(dialogs.errorTexts.isEmpty());
    // The clicks leave the status text unchanged and stage no files.
    QCOMPARE(form.StatusText(), status);
    QVERIFY(form.State().FilesList().empty());
}

void MainWindowTest::aChangeRedrawsOnlyWhatItChanged() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    // Texts the document does not hold: a field the change does not reach keeps its text.
    const QString stale = "stale";
    const QStringList fields = {"TAEdit", "Edit0", "Edit7", "CSEdit"};
    for (const QString& name : fields) {
        // The blocker keeps the field's signals from reaching the form during setText, so the
        // document never hears of the stale text and only a redraw can replace it.
        const QSignalBlocker quiet(Find(form, name));
        Find<QLineEdit>(form, name)->setText(stale);
    }
    // Returns, in the order of fields, the names of the fields whose text is no longer the stale
    // one.
    const auto redrawn = [&] {
        QStringList names;
        for (const QString& name : fields)
            if (Text(Find(form, name)) != stale)
                names << name;
        return names;
    };

    // Editing the title reaches none of the four watched fields.
    QTest::keyClicks(Find(form, "TNEdit"), "Aurora");
    QCOMPARE(redrawn(), QStringList());

    const QString wallpaper = workspace.Picture("wall.png");
    // The queued answer is what the next file dialog returns.
    dialogs.answers << wallpaper;
    // Choosing a wallpaper redraws only its own slot, which then shows the chosen path.
    DoubleClick(Find(form, "Edit7"));
    QCOMPARE(redrawn(), QStringList{"Edit7"});
    QCOMPARE(Text(Find(form, "Edit7")), wallpaper);

    QTest::mouseClick(Find(form, "CheckBox1"), Qt::LeftButton);
    // Edit7 stays in the list because it was redrawn earlier; the checkbox adds only CSEdit.
    QCOMPARE(redrawn(), (QStringList{"Edit7", "CSEdit"}));
    QVERIFY(Find(form, "CSEdit")->isEnabled());

    // Anything else shows the whole document anew.
    form.Refresh();
    // The author field becomes empty because the document holds no author. The title keeps
    // "Aurora" because the typing above went into the document.
    QCOMPARE(redrawn(), fields);
    QCOMPARE(Text(Find(form, "TAEdit")), QString());
    QCOMPARE(Text(Find(form, "TNEdit")), QString("Aurora"));
}

void MainWindowTest::startAndEndFailuresShowTheBox() {
    Workspace workspace;
    // A folder where the log should be: the log cannot be opened.
    QDir(workspace.Cwd()).mkdir("trelvask.log");
    FakeDialogs dialogs;
    {
        TForm1 form(dialogs, workspace.Program());
        // Failing to open the log gives exactly one error box at start.
        QCOMPARE(dialogs.errorTexts.size(), 1);
        // Everything before the log was done, and the window still opens.
        QVERIFY(!Find<QLineEdit>(form, "TDEdit")->text().isEmpty());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    QCOMPARE(dialogs.errorTexts.size(), 2);
    // The end of the window reports this message text; the test checks it as it stands.
    QCOMPARE(dialogs.errorTexts.last(), QString("I/O error 103."));
}

// QTEST_MAIN supplies main, creates the application and runs every private slot. The moc include
// is needed because this class, which has Q_OBJECT, is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
