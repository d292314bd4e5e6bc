// The theme as a project folder from the window: saving, opening, the recent themes, «Очистить»
// on a slot's field, and the same theme built by the window and by kestrova-build.

#include "TestMedia.h"
#include "TestWorkspace.h"
#include "ui/MainForm.h"
#include "ui/SlotField.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <map>

class ProjectWindowTest : public QObject {
    Q_OBJECT

private slots:
    void menuItemsAndTheirShortcuts();
    void savedProjectReopensAndBuildsTheSameTheme();
    void savingLeavesTheUsersOtherFilesAlone();
    void recentThemes();
    void clearingASlotFromItsField();
    void undoAndRedoBindTheProjectOfTheirPlace();
    void newThemeAsksBeforeDiscardingWork();
};

namespace {

// Every file of a folder with its bytes and time, by its name in the folder.
std::map<QString, std::pair<QByteArray, QDateTime>> Snapshot(const QString& folder) {
    std::map<QString, std::pair<QByteArray, QDateTime>> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(path)] = {file.readAll(),
                                                      QFileInfo(path).lastModified()};
    }
    return files;
}

QAction* Item(TForm1& form, const char* name) {
    auto* item = form.findChild<QAction*>(name);
    if (!item)
        qFatal("no item %s", name);
    return item;
}

// A whole theme chosen in the window under a title.
// Its melodies are real MIDI, which kestrova-build checks before it builds.
void MakeTheme(Workspace& workspace, FakeDialogs& dialogs, TForm1& form) {
    const std::string midi = media::Midi();
    for (int slot = 0; slot < SlotCount; ++slot) {
        const QString name = QString("slot%1").arg(slot);
        dialogs.answers << (SlotLayouts[slot].kind == skMelody
                                ? workspace.File(name + ".mid", QByteArray::fromStdString(midi))
                                : workspace.Picture(name + ".png", 40 + slot, 20));
        DoubleClick(Find(form, QString::fromStdString(SlotFieldName(slot))));
    }
    Find<QLineEdit>(form, "TNEdit")->setText("Северное сияние");
    Find<QLineEdit>(form, "TAEdit")->setText("Morvane");
    QVERIFY(dialogs.errorTexts.isEmpty());
}

} // namespace

void ProjectWindowTest::menuItemsAndTheirShortcuts() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    const std::pair<const char*, QKeySequence> items[] = {
        {"NewThemeItem", QKeySequence("Ctrl+N")},
        {"OpenThemeItem", QKeySequence("Ctrl+O")},
        {"SaveProjectItem", QKeySequence("Ctrl+S")},
        {"SaveProjectAsItem", QKeySequence("Ctrl+Shift+S")},
    };
    for (const auto& [name, keys] : items)
        QCOMPARE(Item(form, name)->shortcut(), keys);
}

void ProjectWindowTest::savedProjectReopensAndBuildsTheSameTheme() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    MakeTheme(workspace, dialogs, form);
    const QString project = workspace.Media("Сияние");

    QVERIFY(form.FitOutputFolder().endsWith("/fitted"));
    // The first «Сохранить проект» asks where, as «…как» does.
    dialogs.saveAnswers << project;
    Item(form, "SaveProjectItem")->trigger();
    QVERIFY2(dialogs.errorTexts.isEmpty(), qPrintable(dialogs.errorTexts.join('\n')));
    QCOMPARE(dialogs.saveRequests.size(), 1);
    QVERIFY(QFileInfo(project + "/theme.ini").isFile());
    QCOMPARE(form.ProjectFolder(), project);
    QCOMPARE(form.ProjectPanelText(), QString("Сияние"));
    QCOMPARE(form.FitOutputFolder(), project); // fitted files join the project
    Find<QLineEdit>(form, "TVEdit")->setText("1.1");
    QCOMPARE(form.ProjectPanelText(), QString("Сияние *"));
    Item(form, "SaveProjectItem")->trigger(); // into the same folder, without asking
    QCOMPARE(dialogs.saveRequests.size(), 1);
    QCOMPARE(form.ProjectPanelText(), QString("Сияние"));
    const auto saved = Snapshot(project);

    // The window's build, and the same theme built again after it.
    auto* button = Find(form, "TCButton");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(form.StatusText(), QString("Сделано!!!"));
    const QString archive = workspace.Program() + "Северное сияние.sdt";
    QVERIFY(QFile::rename(archive, workspace.Media("first.sdt")));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(dialogs.errorTexts.isEmpty(), qPrintable(dialogs.errorTexts.join('\n')));
    QCOMPARE(form.StatusText(), QString("Сделано!!!"));
    QVERIFY(QFileInfo(archive).isFile());

    // kestrova-build from the project writes the same archive, but for the times of the two
    // files each build writes itself: config.spc and the built-in SkinScheme.col.
    QVERIFY(QDir().mkpath(workspace.Media("cli")));
    QProcess build;
    build.start(KESTROVA_BUILD_PROGRAM, {"-o", workspace.Media("cli"), project + "/theme.ini"});
    QVERIFY(build.waitForFinished(60000));
    QVERIFY2(build.exitCode() == 0, build.readAllStandardError().constData());
    QProcess python;
    python.start(
        PYTHON,
        {"-c",
         "import sys, zipfile\n"
         "def entries(path):\n"
         "    z = zipfile.ZipFile(path)\n"
         "    return [(i.filename, None if i.filename in ('config.spc', 'SkinScheme.col') else "
         "i.date_time, i.compress_type, z.read(i)) for i in z.infolist()]\n"
         "a, b, c = (entries(p) for p in sys.argv[1:])\n"
         "assert a == b, 'two builds differ'\n"
         "assert a == c, [(x[:3], y[:3]) for x, y in zip(a, c) if x != y]\n",
         workspace.Media("first.sdt"), archive, workspace.Media("cli/Северное сияние.sdt")});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.readAllStandardError(), QByteArray());
    QCOMPARE(python.exitCode(), 0);

    // Reopened in another window and saved again, the folder is as it was.
    FakeDialogs otherDialogs;
    Workspace other;
    TForm1 reopened(otherDialogs, other.Program());
    reopened.OpenThemeFile(project);
    QVERIFY(otherDialogs.messageTexts.isEmpty());
    QCOMPARE(Find<QLineEdit>(reopened, "TVEdit")->text(), QString("1.1"));
    QVERIFY(reopened.State().AllSlotsChosen());
    Item(reopened, "SaveProjectItem")->trigger();
    QVERIFY2(otherDialogs.errorTexts.isEmpty(), qPrintable(otherDialogs.errorTexts.join('\n')));
    QVERIFY(otherDialogs.saveRequests.isEmpty());
    const auto again = Snapshot(project);
    QCOMPARE(again.size(), saved.size());
    for (const auto& [name, file] : saved) {
        QVERIFY2(again.at(name).first == file.first, qPrintable(name));
        // theme.ini is written anew; every file it names keeps its time.
        if (name != "theme.ini")
            QVERIFY2(again.at(name).second == file.second, qPrintable(name));
    }

    // A project with a file gone opens with one message naming it.
    QVERIFY(QFile::remove(project + "/idle_wallpaper.png"));
    reopened.OpenThemeFile(project + "/theme.ini");
    QCOMPARE(otherDialogs.messageTexts.size(), 1);
    QVERIFY(otherDialogs.messageTexts[0].contains(
        QDir::toNativeSeparators(project + "/idle_wallpaper.png")));
    QVERIFY(!reopened.State().IsChosen(7));
}

void ProjectWindowTest::savingLeavesTheUsersOtherFilesAlone() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    MakeTheme(workspace, dialogs, form);
    const QString folder = workspace.Media("mine");
    QDir().mkpath(folder + "/sub");
    QFile(workspace.File("notes.txt", "мои заметки")).copy(folder + "/notes.txt");
    QFile(workspace.File("sub.png", "not a picture")).copy(folder + "/sub/idle_wallpaper.png");
    const auto before = Snapshot(folder);

    dialogs.saveAnswers << folder;
    Item(form, "SaveProjectAsItem")->trigger();
    QVERIFY2(dialogs.errorTexts.isEmpty(), qPrintable(dialogs.errorTexts.join('\n')));
    const auto after = Snapshot(folder);
    for (const auto& [name, file] : before)
        QVERIFY2(after.at(name) == file, qPrintable(name));

    // Another project's folder is replaced only when the user agrees.
    const QString another = workspace.Media("another");
    QDir().mkpath(another);
    QFile(folder + "/theme.ini").copy(another + "/theme.ini");
    const auto anotherBefore = Snapshot(another);
    dialogs.saveAnswers << another;
    Item(form, "SaveProjectAsItem")->trigger();
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(Snapshot(another) == anotherBefore);
    QCOMPARE(form.ProjectFolder(), folder);
}

void ProjectWindowTest::recentThemes() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    MakeTheme(workspace, dialogs, form);
    QStringList folders;
    for (int i = 0; i < 11; ++i) {
        folders.prepend(workspace.Media(QString("p%1").arg(i)));
        dialogs.saveAnswers << folders.first();
        Item(form, "SaveProjectAsItem")->trigger();
    }
    QVERIFY2(dialogs.errorTexts.isEmpty(), qPrintable(dialogs.errorTexts.join('\n')));
    auto* recent = form.findChild<QMenu*>("RecentMenu");
    QStringList shown;
    for (QAction* item : recent->actions())
        shown << item->text();
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QDir::toNativeSeparators(folders[i]);
    QCOMPARE(shown, expected); // the last ten, the latest first

    // Kept for the next run, in the one settings file.
    TForm1 next(dialogs, workspace.Program());
    QCOMPARE(next.findChild<QMenu*>("RecentMenu")->actions().size(), 10);

    // One that is gone says so and leaves the list.
    QVERIFY(QDir(folders[1]).removeRecursively());
    recent->actions()[1]->trigger();
    QCOMPARE(dialogs.messageTexts.size(), 1);
    QVERIFY(dialogs.messageTexts[0].contains(QDir::toNativeSeparators(folders[1])));
    QCOMPARE(recent->actions().size(), 9);
    // One that is there opens.
    recent->actions()[1]->trigger();
    QCOMPARE(form.ProjectFolder(), folders[2]);
}

void ProjectWindowTest::clearingASlotFromItsField() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    MakeTheme(workspace, dialogs, form);
    auto* field = Find<SlotField>(form, "Edit7");
    std::unique_ptr<QMenu> menu(field->CreateContextMenu());
    QAction* clear = menu->findChild<QAction*>("ClearAction");
    QVERIFY(clear);
    QVERIFY(menu->findChild<QAction*>("ChooseAction"));
    QVERIFY(menu->findChild<QAction*>("FitAction"));
    clear->trigger();
    QCOMPARE(field->text(), QString());
    QVERIFY(!form.State().IsChosen(7));
    QVERIFY(!QFileInfo::exists(workspace.Temp() + "/idle_wallpaper.png"));
    QVERIFY(form.State().IsChosen(8));
}

QTEST_MAIN(ProjectWindowTest)
#include "ProjectWindowTest.moc"

void ProjectWindowTest::undoAndRedoBindTheProjectOfTheirPlace() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    MakeTheme(workspace, dialogs, form);
    const QString first = workspace.Media("first");
    dialogs.saveAnswers << first;
    Item(form, "SaveProjectAsItem")->trigger();
    const auto firstSaved = Snapshot(first);
    Find<QLineEdit>(form, "TVEdit")->setText("2.0");
    const QString second = workspace.Media("second");
    dialogs.saveAnswers << second;
    Item(form, "SaveProjectAsItem")->trigger();
    QCOMPARE(form.ProjectPanelText(), QString("second"));

    // The first project opened over the second and taken back: the window shows the second
    // again, bound to it and saved; made again, it shows the first.
    form.OpenThemeFile(first);
    QCOMPARE(form.ProjectFolder(), first);
    Item(form, "UndoItem")->trigger();
    QCOMPARE(form.ProjectFolder(), second);
    QCOMPARE(form.ProjectPanelText(), QString("second"));
    Item(form, "RedoItem")->trigger();
    QCOMPARE(form.ProjectFolder(), first);
    QCOMPARE(form.ProjectPanelText(), QString("first"));
    Item(form, "UndoItem")->trigger();

    // The mark: back at what the second holds there is none.
    auto* version = Find<QLineEdit>(form, "TVEdit");
    version->setText("3.0");
    QCOMPARE(form.ProjectPanelText(), QString("second *"));
    Item(form, "UndoItem")->trigger();
    QCOMPARE(version->text(), QString("2.0"));
    QCOMPARE(form.ProjectPanelText(), QString("second"));
    Item(form, "RedoItem")->trigger();
    QCOMPARE(form.ProjectPanelText(), QString("second *"));

    // A new theme is bound to none; taken back, the theme is the second's again, and a save
    // goes there without asking, leaving the first as it was.
    Item(form, "NewThemeItem")->trigger();
    QCOMPARE(dialogs.questions.size(), 1);
    dialogs.replies << true;
    Item(form, "NewThemeItem")->trigger();
    QCOMPARE(form.ProjectFolder(), QString());
    Item(form, "UndoItem")->trigger();
    QCOMPARE(form.ProjectFolder(), second);
    QCOMPARE(form.ProjectPanelText(), QString("second *"));
    Item(form, "SaveProjectItem")->trigger();
    QVERIFY2(dialogs.errorTexts.isEmpty(), qPrintable(dialogs.errorTexts.join('\n')));
    QCOMPARE(dialogs.saveRequests.size(), 2);
    QCOMPARE(form.ProjectPanelText(), QString("second"));
    QFile manifest(second + "/theme.ini");
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QVERIFY(manifest.readAll().contains("version=3.0"));
    QVERIFY(Snapshot(first) == firstSaved);

    // Saved since, the second no longer holds the theme before the last edit.
    Item(form, "UndoItem")->trigger();
    QCOMPARE(form.ProjectPanelText(), QString("second *"));
    Item(form, "RedoItem")->trigger();
    QCOMPARE(form.ProjectPanelText(), QString("second"));
}

void ProjectWindowTest::newThemeAsksBeforeDiscardingWork() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    auto* title = Find<QLineEdit>(form, "TNEdit");
    auto* field = Find<QLineEdit>(form, "Edit7");
    const QString description = field->text();
    // Nothing to lose yet: nothing is asked.
    Item(form, "NewThemeItem")->trigger();
    QVERIFY(dialogs.questions.isEmpty());

    dialogs.answers << workspace.Picture("sky.png");
    DoubleClick(field);
    title->setText("Осень");
    const ThemeDocument made = form.State();
    const QString asked = "Начать новую тему и отказаться от текущих изменений?";
    dialogs.replies << false;
    Item(form, "NewThemeItem")->trigger();
    QCOMPARE(dialogs.questions, QStringList{asked});
    QVERIFY(form.State() == made);
    QCOMPARE(field->text(), workspace.Media("sky.png"));
    QCOMPARE(title->text(), QString("Осень"));

    dialogs.replies << true;
    Item(form, "NewThemeItem")->trigger();
    QCOMPARE(dialogs.questions.size(), 2);
    QVERIFY(form.State().FilesList().empty());
    QVERIFY(!form.State().IsChosen(7));
    QCOMPARE(field->text(), description);
    QCOMPARE(title->text(), QString());
    QCOMPARE(Find<QLineEdit>(form, "TVEdit")->text(), QString("1.0"));
    // Begun anew, it holds nothing to lose; closing never asks.
    Item(form, "NewThemeItem")->trigger();
    QCOMPARE(dialogs.questions.size(), 2);
    Item(form, "UndoItem")->trigger();
    QCOMPARE(field->text(), workspace.Media("sky.png"));
    form.close();
    QCOMPARE(dialogs.questions.size(), 2);
}
