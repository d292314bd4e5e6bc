// The "Тема" menu's windows and the files dropped on the main window.

#include "TestWorkspace.h"
#include "theme/ColourScheme.h"
#include "ui/ColourSchemeWindow.h"
#include "ui/MainForm.h"
#include "ui/ThemeOverview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>

// Qt Test cases for the main form's theme menu and for files dropped on it. Each case builds its
// own Workspace, FakeDialogs and TForm1, so no state carries from one case to the next. Answers,
// replies and colours are queued on the fake dialogs before the action that asks for them, and
// what the form requested or showed is read back from the same object.
class ThemeMenuTest : public QObject {
    Q_OBJECT

private slots:
    void colourSchemeWindowUsedInTheTheme();
    void schemeBreakingTheFormatIsNamedInTheStatusBar();
    void themesFolderOpensInTheFileManager();
    void droppedFiles_data();
    void droppedFiles();
    void aDroppedSchemeIsOneStep();
    void aDroppedFolderOpensAsAProject();
    void dropDuringABuildIsRefused();
    void overviewFollowsTheDocument();
    void escapeClosesTheOverviewAndTheSchemeWindow_data();
    void escapeClosesTheOverviewAndTheSchemeWindow();
    void openingATheme();
    void droppedThemeOpensAndAsksFirst();
};

namespace {

// What a file manager hands over when a file is dropped on target.
bool Drop(QWidget* target, const QString& file) {
    // The mime data lives on the stack for the whole call, and both events only point at it, so it
    // must outlive them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    // The drop lands at the centre of the target, for example (119, 14) for a 240 × 30 field,
    // since QRect::center works on the inclusive right and bottom edges 239 and 29.
    const QPointF at = QRect(QPoint(), target->size()).center();
    // The enter event goes first, as in a real drag, so a target that accepts or refuses in its
    // drag-enter handler gets that chance before the drop arrives.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // True when the form accepted the drop; only the folder case asserts it, and the other callers
    // check the form's state instead.
    return drop.isAccepted();
}

// A small theme made by Python's zipfile: a wallpaper, a melody, a file of no slot, and a
// descriptor that also names a file the archive lacks.
QString SmallTheme(const Workspace& workspace) {
    // The 240 × 320 picture is packed under the name the descriptor gives for idle_wallpaper.
    const QString wallpaper = workspace.Picture("wall.png", 240, 320);
    const QString archive = workspace.Media("Зима.sdt");
    // The descriptor is encoded as cp1251, so the Cyrillic title and author must be decoded by the
    // form; it names SkinScheme.col and wait_animation.gif, which the archive does not hold, while
    // readme.txt is packed but named by no entry.
    const char* script = R"(import sys, zipfile
wallpaper, archive = sys.argv[1], sys.argv[2]
config = ('<?xml version="1.0"?>\n<package>\n<summary>\n'
          '<txt name="Title:" content="Зимняя"/>\n<txt name="Author:" content="Морвейн"/>\n'
          '</summary>\n<format type="theme" version="1.1">\n'
          '<res name="text_colors" src="SkinScheme.col"/>\n'
          '<res name="standard_ringtone" src="standard_ringtone.mid"/>\n'
          '<res name="idle_wallpaper" src="idle_wallpaper.png"/>\n'
          '<res name="wait_animation" src="wait_animation.gif"/>\n'
          '</format>\n</package>\n').encode('cp1251')
with zipfile.ZipFile(archive, 'w') as z:
    z.write(wallpaper, 'idle_wallpaper.png')
    z.writestr('standard_ringtone.mid', b'MThd')
    z.writestr('readme.txt', b'not a slot')
    z.writestr('config.spc', config)
)";
    QProcess python;
    // The wallpaper and archive paths go in as arguments rather than being spliced into the
    // script, so Cyrillic names need no quoting.
    python.start(PYTHON, {"-c", QString::fromUtf8(script), wallpaper, archive});
    python.waitForFinished();
    // A failed script only logs its stderr and the path is returned anyway, so the failure shows
    // up later when the form cannot open the archive.
    if (python.exitCode() != 0)
        qWarning("%s", python.readAllStandardError().constData());
    return archive;
}

// Path of the copy the form stages under a package name, as a std::string so it can be compared
// with PackageList entries.
std::string Staged(const Workspace& workspace, const char* name) {
    return (workspace.Temp() + "/" + name).toStdString();
}

} // namespace

// Runs the colour scheme window as the form's modal dialog and checks that changing a row colour
// and using the scheme in the theme both saves the scheme to the answered path and stages it.
void ThemeMenuTest::colourSchemeWindowUsedInTheTheme() {
    Workspace workspace;
    FakeDialogs dialogs;
    const QString saved = workspace.Media("mine.col");
    // Taken by the save step of UseInThemeClick; this path then shows in CSEdit.
    dialogs.saveAnswers << saved;
    // Taken by ChooseRowColour(0); the window opened again later checks that row 0's red is this
    // 1.
    dialogs.colourAnswers << QColor(1, 2, 3);
    // onModal runs inside the form's modal call and stands for the user working the window before
    // it closes.
    dialogs.onModal = [](QDialog& dialog) {
        auto* window = qobject_cast<ColourSchemeWindow*>(&dialog);
        QVERIFY(window);
        // With no custom scheme chosen yet, the window starts from the built-in DeepBlue scheme.
        QCOMPARE(window->Scheme().Name, std::string("DeepBlue")); // the scheme in use
        window->ChooseRowColour(0);
        window->UseInThemeClick();
    };
    TForm1 form(dialogs, workspace.Program());

    form.findChild<QAction*>("ColourSchemeItem")->trigger();

    QCOMPARE(dialogs.modalRuns, 1);
    // Using a custom scheme clears CheckBox1 and enables CSEdit, the same state a dropped scheme
    // leads to.
    QVERIFY(!Find<QCheckBox>(form, "CheckBox1")->isChecked());
    QCOMPARE(Find<QLineEdit>(form, "CSEdit")->text(), saved);
    QVERIFY(Find<QLineEdit>(form, "CSEdit")->isEnabled());
    const std::string staged = Staged(workspace, "SkinScheme.col");
    // Exactly one file is staged: the scheme, under its package name SkinScheme.col.
    QCOMPARE(form.State().FilesList(), PackageList{staged});
    QFile file(QString::fromStdString(staged));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only row 0's colour changed, so the staged copy still starts with the DeepBlue header line.
    QVERIFY(file.readAll().startsWith("ColourScheme DeepBlue\n"));

    // Opened again, the window shows the custom scheme now in use.
    dialogs.onModal = [](QDialog& dialog) {
        auto* window = qobject_cast<ColourSchemeWindow*>(&dialog);
        // Red 1 is the colour queued earlier, so the window loaded the saved scheme and not the
        // built-in one.
        QCOMPARE(window->Scheme().Rows[0].Red, std::uint8_t(1));
    };
    form.findChild<QAction*>("ColourSchemeItem")->trigger();
    QCOMPARE(dialogs.modalRuns, 2);
    // The build packs the saved bytes, and the descriptor lists the scheme as a custom choice.
    form.show();
    // Every slot must be filled before TCButton builds, and the name typed in TNEdit becomes the
    // archive name, Своя.sdt in the program folder.
    ChooseEverySlot(workspace, dialogs, form);
    Find<QLineEdit>(form, "TNEdit")->setText("Своя");
    QTest::mouseClick(Find(form, "TCButton"), Qt::LeftButton);
    QCOMPARE(form.StatusText(), QString("Сделано!!!"));
    QProcess python;
    // Python checks the built archive: the packed SkinScheme.col equals the saved file byte for
    // byte, and the cp1251 descriptor holds a SkinScheme res entry with a tab between its
    // attributes.
    python.start(PYTHON, {"-c",
                          "import sys, zipfile\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "assert z.read('SkinScheme.col') == open(sys.argv[2], 'rb').read()\n"
                          "spc = z.read('config.spc').decode('cp1251')\n"
                          "assert '<res name=\"SkinScheme\"\\tsrc=\"SkinScheme.col\"/>' in spc\n",
                          workspace.Program() + "Своя.sdt", saved});
    QVERIFY(python.waitForFinished());
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
}

// A scheme that breaks the format is still taken, but its file name goes to the status bar, while
// a good scheme leaves the welcome text as it was.
void ThemeMenuTest::schemeBreakingTheFormatIsNamedInTheStatusBar() {
    Workspace workspace;
    FakeDialogs dialogs;
    const QString good = workspace.File(
        "good.col", QByteArray(DefaultColourScheme.data(), DefaultColourScheme.size()));
    const QString bad = workspace.File("bad.col", "ColourScheme Bad\n");
    // One answer per SpeedButton2 click, taken in order: the good file, then the bad one.
    dialogs.answers << good << bad;
    TForm1 form(dialogs, workspace.Program());
    const QString welcome = form.StatusText();
    // CheckBox1 starts checked; this click clears it, leaving the built-in scheme for a chosen
    // file.
    QTest::mouseClick(Find(form, "CheckBox1"), Qt::LeftButton);

    QTest::mouseClick(Find(form, "SpeedButton2"), Qt::LeftButton);
    QCOMPARE(form.StatusText(), welcome);
    QTest::mouseClick(Find(form, "SpeedButton2"), Qt::LeftButton);
    QVERIFY2(form.StatusText().contains("bad.col"), qPrintable(form.StatusText()));
    auto* panel = Find<QLabel>(form, "StatusPanel0");
    QCOMPARE(panel->toolTip(), form.StatusText());
    // Longer than the panel, which shows it cut off: the hint shows it whole.
    dialogs.answers << workspace.File("the scheme of the northern lights, second try.col",
                                      "ColourScheme Bad\n");
    QTest::mouseClick(Find(form, "SpeedButton2"), Qt::LeftButton);
    // The long file name makes the status text wider than the panel in the panel's own font, so
    // only the tooltip shows it whole.
    QVERIFY(panel->fontMetrics().horizontalAdvance(form.StatusText()) > panel->width());
    QCOMPARE(panel->toolTip(), form.StatusText());
    // Staged all the same, byte for byte.
    QFile staged(QString::fromStdString(Staged(workspace, "SkinScheme.col")));
    QVERIFY(staged.open(QIODevice::ReadOnly));
    // The last answer's bytes are staged, not the good scheme's: each choice replaces
    // SkinScheme.col.
    QCOMPARE(staged.readAll(), QByteArray("ColourScheme Bad\n"));
}

void ThemeMenuTest::themesFolderOpensInTheFileManager() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.findChild<QAction*>("ThemesFolderItem")->trigger();
    // The menu item hands the program folder to the fake's URL opener, and no error dialog is
    // shown.
    QCOMPARE(dialogs.openedUrls, QList<QUrl>{QUrl::fromLocalFile(workspace.Program())});
    QVERIFY(dialogs.errorTexts.isEmpty());
}

void ThemeMenuTest::droppedFiles_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("staged"); // empty: nothing is taken
    QTest::newRow("picture on its field") << "Edit7"
                                          << "sky.png"
                                          << "idle_wallpaper.png";
    QTest::newRow("melody on its field") << "Edit0"
                                         << "ring.mid"
                                         << "standard_ringtone.mid";
    QTest::newRow("scheme on the scheme group") << "GroupBox3"
                                                << "mine.col"
                                                << "SkinScheme.col";
    QTest::newRow("scheme on the check box") << "CheckBox1"
                                             << "mine.col"
                                             << "SkinScheme.col";
    // The scheme group refuses a picture: nothing is staged and no error is shown.
    QTest::newRow("picture on the scheme group") << "GroupBox3"
                                                 << "sky.png"
                                                 << "";
}

// Drops one file on one named control per data row and checks what is staged and shown.
void ThemeMenuTest::droppedFiles() {
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFETCH(QString, staged);
    Workspace workspace;
    // Pictures are real PNG images so the preview can load them; every other file holds one line
    // of text, which the melody field and the scheme targets still take.
    const QString path =
        file.endsWith(".png") ? workspace.Picture(file) : workspace.File(file, "data\n");
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();

    Drop(Find(form, target), path);

    QVERIFY(dialogs.errorTexts.isEmpty());
    QVERIFY(dialogs.requests.isEmpty()); // no dialog: the drop is the choice
    // A refused drop leaves the list empty and raises no error.
    if (staged.isEmpty()) {
        QVERIFY(form.State().FilesList().empty());
        return;
    }
    // Exactly one staged file, under the package name the data row gives.
    QCOMPARE(form.State().FilesList(), PackageList{Staged(workspace, qPrintable(staged))});
    if (target.startsWith("Edit")) {
        // The slot is the number after Edit, so Edit7 gives 7 and indexes SlotChosen.
        const int slot = target.mid(4).toInt();
        QCOMPARE(Find<QLineEdit>(form, target)->text(), path);
        QCOMPARE(int(form.State().SlotChosen()[slot]), 1);
        // The log line is matched exactly as the form writes it, spelling included.
        QVERIFY(workspace.Log().contains("\"" + path + "\" is choosed as "));
        // A picture shows in the preview as after a double-click.
        QCOMPARE(!Find<QLabel>(form, "Image2")->pixmap().isNull(), slot == 7);
    } else {
        // A scheme dropped on the group or on CheckBox1 ends in the same state as one chosen
        // through the scheme window.
        QVERIFY(!Find<QCheckBox>(form, "CheckBox1")->isChecked());
        QCOMPARE(Find<QLineEdit>(form, "CSEdit")->text(), path);
    }
}

// A drop is exactly one undo step: undoing it restores the checked box, the empty CSEdit and the
// empty list, and then nothing is left to undo.
void ThemeMenuTest::aDroppedSchemeIsOneStep() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    Drop(Find(form, "GroupBox3"), workspace.File("mine.col", "ColourScheme Mine\n"));
    auto* undo = Find<QAction>(form, "UndoItem");
    QCOMPARE(undo->text(), QString("Отменить: выбор файла цветовой схемы"));

    undo->trigger();
    QVERIFY(Find<QCheckBox>(form, "CheckBox1")->isChecked());
    QCOMPARE(Find<QLineEdit>(form, "CSEdit")->text(), QString());
    QVERIFY(form.State().FilesList().empty());
    QVERIFY(!undo->isEnabled());
}

// A project folder saved by one form is dropped on a second form, once on the notebook and once on
// a slot field, and must open as the project both times.
void ThemeMenuTest::aDroppedFolderOpensAsAProject() {
    Workspace workspace;
    FakeDialogs dialogs;
    const QString project = workspace.Media("Зима");
    {
        // The maker lives in its own scope, so it is destroyed before the drops; it shares the
        // fake dialogs with the forms below.
        TForm1 maker(dialogs, workspace.Program());
        dialogs.answers << workspace.Picture("sky.png");
        // Takes the sky.png answer, so slot 7 is the only chosen slot.
        DoubleClick(Find(maker, "Edit7"));
        Find<QLineEdit>(maker, "TNEdit")->setText("Зимняя");
        dialogs.saveAnswers << project;
        // Takes the project path from saveAnswers, and the theme.ini check shows the folder was
        // written.
        maker.SaveProjectAsClick();
        QVERIFY(QFileInfo::exists(project + "/theme.ini"));
    }
    // A slot field takes no folder: it goes on to the window.
    for (const char* target : {"TabbedNotebook1", "Edit0"}) {
        TForm1 form(dialogs, workspace.Program());
        form.show();
        // The return value matters here: the form must accept the folder even when it lands on
        // Edit0.
        QVERIFY(Drop(Find(form, target), project));
        QVERIFY2(dialogs.errorTexts.isEmpty(), qPrintable(dialogs.errorTexts.join('\n')));
        QCOMPARE(form.ProjectFolder(), project);
        QCOMPARE(Find<QLineEdit>(form, "TNEdit")->text(), QString("Зимняя"));
        // Slot 7 now points at the project's own copy under its package name, not at sky.png.
        QCOMPARE(Find<QLineEdit>(form, "Edit7")->text(), project + "/idle_wallpaper.png");
        QVERIFY(form.State().IsChosen(7));
        // Slot 0 was never chosen in the maker, so loading the project leaves it empty.
        QVERIFY(!form.State().IsChosen(0));
    }
}

// A drop during a build is ignored: neither the wallpaper field nor the build log learns of the
// late file.
void ThemeMenuTest::dropDuringABuildIsRefused() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    ChooseEverySlot(workspace, dialogs, form);
    Find<QLineEdit>(form, "TNEdit")->setText("busy");
    const QString late = workspace.Picture("late.png");
    std::size_t listedDuringBuild = 0;
    // The first repaint while packing stands for a drop arriving then.
    bool dropped = false;
    // The progress bar first changes while packing is under way, so valueChanged marks the moment
    // to drop; the flag stops later updates from dropping again.
    QObject::connect(Find<QProgressBar>(form, "ProgressBar1"), &QProgressBar::valueChanged, &form,
                     [&] {
                         if (dropped)
                             return;
                         dropped = true;
                         Drop(Find(form, "Edit7"), late);
                         // Read inside the build, so the check below shows the list was still
                         // filled when the drop came, that is, the drop really arrived mid-build.
                         listedDuringBuild = form.State().FilesList().size();
                     });
    QTest::mouseClick(Find(form, "TCButton"), Qt::LeftButton);
    QVERIFY(dropped);
    QVERIFY(listedDuringBuild > 0);
    QVERIFY(!Find<QLineEdit>(form, "Edit7")->text().endsWith("late.png"));
    QVERIFY(!workspace.Log().contains("late.png"));
}

// The overview is made on first use of OverviewItem and from then on follows the main form's
// choices without being opened again.
void ThemeMenuTest::overviewFollowsTheDocument() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    // Before the menu item is used, Overview() is null.
    QVERIFY(!form.Overview());

    form.findChild<QAction*>("OverviewItem")->trigger();
    ThemeOverview* overview = form.Overview();
    QVERIFY(overview && overview->isVisible());
    QVERIFY(overview->Report(7).Missing());

    // A choice in the main window shows at once.
    dialogs.answers << workspace.Picture("wide.png", 250, 10);
    // Takes wide.png, and the overview's report for slot 7 changes at once to width 250.
    DoubleClick(Find(form, "Edit7"));
    QVERIFY(!overview->Report(7).Missing());
    QCOMPARE(overview->Report(7).facts.width, 250);

    // Activating an element chooses its file as a double-click on its field does.
    dialogs.answers << workspace.Picture("bar.png", 240, 32);
    // Emitting elementActivated by hand stands for activating the element in the overview; the
    // form answers with a file dialog, the second request after the Edit7 one.
    emit overview->elementActivated(8);
    QCOMPARE(dialogs.requests.size(), 2);
    // As with a double-click on the slot field, the file dialog asks for a preview pane.
    QVERIFY(dialogs.requests.last().previewPane);
    QCOMPARE(int(form.State().SlotChosen()[8]), 1);
    QCOMPARE(overview->Report(8).facts.height, 32);
}

void ThemeMenuTest::escapeClosesTheOverviewAndTheSchemeWindow_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("focus"); // where the focus is when Escape is pressed
    QTest::newRow("overview") << "OverviewItem"
                              << "Element7";
    QTest::newRow("scheme window, on a number") << "ColourSchemeItem"
                                                << "RowsTable";
    QTest::newRow("scheme window, in the name") << "ColourSchemeItem"
                                                << "NameEdit";
}

// Escape must close the overview and the modal scheme window whichever child has focus, a table
// cell or the name editor included, while the main form stays open.
void ThemeMenuTest::escapeClosesTheOverviewAndTheSchemeWindow() {
    QFETCH(QString, item);
    QFETCH(QString, focus);
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    bool closed = false;
    // Shows and activates the window, focuses the named child and presses Escape there; closed
    // records whether the window is hidden afterwards.
    auto pressEscape = [&](QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* target = Find(window, focus);
        target->setFocus(Qt::TabFocusReason);
        // Setting a current cell, row 3 and column 2, makes Escape arrive while the table has a
        // cell selected, the case the data row is named for.
        if (auto* table = qobject_cast<QTableWidget*>(target))
            table->setCurrentCell(3, 2);
        QTest::keyClick(target, Qt::Key_Escape);
        closed = !window.isVisible();
    };
    // The scheme window is modal, so pressEscape runs from inside the form's modal call.
    dialogs.onModal = pressEscape;

    form.findChild<QAction*>(item)->trigger();
    // The overview is not modal, so Escape is pressed on it here, after the menu item has shown
    // it.
    if (item == "OverviewItem")
        pressEscape(*form.Overview());

    // closed stays false if Escape was never pressed, so this also fails when neither path ran.
    QVERIFY(closed);
    QVERIFY(form.isVisible());
}

// Opening a theme archive with Ctrl+O fills the name, author and slot fields from its descriptor
// and stages the files it can place.
void ThemeMenuTest::openingATheme() {
    Workspace workspace;
    const QString archive = SmallTheme(workspace);
    FakeDialogs dialogs;
    dialogs.answers << archive;
    TForm1 form(dialogs, workspace.Program());
    form.show();

    auto* open = form.findChild<QAction*>("OpenThemeItem");
    QCOMPARE(open->shortcut(), QKeySequence("Ctrl+O"));
    open->trigger();

    // Nothing was chosen yet, so nothing is asked.
    QVERIFY(dialogs.questions.isEmpty());
    // The first filter of the open dialog takes both archives and saved project folders, through
    // their theme.ini.
    QCOMPARE(dialogs.requests.last().filters.first().patterns, QStringList({"*.sdt", "theme.ini"}));
    // Title and author come from the cp1251 descriptor and must arrive as Зимняя and Морвейн.
    QCOMPARE(Find<QLineEdit>(form, "TNEdit")->text(), QString("Зимняя"));
    QCOMPARE(Find<QLineEdit>(form, "TAEdit")->text(), QString("Морвейн"));
    // Slot paths point inside the archive: the archive path followed by the member name.
    QCOMPARE(Find<QLineEdit>(form, "Edit7")->text(), archive + "/idle_wallpaper.png");
    QCOMPARE(Find<QLineEdit>(form, "Edit0")->text(), archive + "/standard_ringtone.mid");
    QCOMPARE(int(form.State().SlotChosen()[7]), 1);
    QCOMPARE(int(form.State().SlotChosen()[0]), 1);
    // Staged copies are listed ringtone first, then wallpaper.
    QCOMPARE(form.State().FilesList(), PackageList({Staged(workspace, "standard_ringtone.mid"),
                                                    Staged(workspace, "idle_wallpaper.png")}));
    QVERIFY(Find<QCheckBox>(form, "CheckBox1")->isChecked());
    // The wallpaper shows in the preview, at its place.
    QVERIFY(!Find<QLabel>(form, "Image2")->pixmap().isNull());
    QCOMPARE(Find(form, "Image2")->pos(), QPoint(5, 5));
    // One message lists what the theme could not place.
    QCOMPARE(dialogs.messageTexts.size(), 1);
    const QString message = dialogs.messageTexts.first();
    QVERIFY2(message.contains("readme.txt"), qPrintable(message));
    QVERIFY(message.contains("wait_animation.gif"));
    // The message also names switch_on_animation, a slot the descriptor has no entry for.
    QVERIFY(message.contains("switch_on_animation"));
    QVERIFY(dialogs.errorTexts.isEmpty());
}

// Dropping a theme while there is unsaved work asks first; declining leaves the form as it was,
// and accepting opens the theme.
void ThemeMenuTest::droppedThemeOpensAndAsksFirst() {
    Workspace workspace;
    const QString archive = SmallTheme(workspace);
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    Find<QLineEdit>(form, "TNEdit")->setText("Моя");

    // Work would be lost: the user is asked, and "No" keeps it.
    dialogs.replies << false;
    Drop(Find(form, "Edit7"), archive); // a theme goes past the slot field to the window
    QCOMPARE(dialogs.questions, QStringList{"Открыть тему и отказаться от текущих изменений?"});
    QCOMPARE(Find<QLineEdit>(form, "TNEdit")->text(), QString("Моя"));
    QVERIFY(form.State().FilesList().empty());

    dialogs.replies << true;
    Drop(Find(form, "TabbedNotebook1"), archive);
    // The second drop asked again, so the earlier refusal was not remembered.
    QCOMPARE(dialogs.questions.size(), 2);
    QCOMPARE(Find<QLineEdit>(form, "TNEdit")->text(), QString("Зимняя"));
    // Two staged files, the ringtone and the wallpaper, as when the theme is opened from the menu.
    QCOMPARE(form.State().FilesList().size(), 2u);
    QVERIFY(dialogs.errorTexts.isEmpty());
}

QTEST_MAIN(ThemeMenuTest)
#include "ThemeMenuTest.moc"
