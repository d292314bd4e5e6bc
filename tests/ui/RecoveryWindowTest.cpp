// The recovery in the window: the theme kept in the state folder as it changes, offered at the
// next start without a question, restored as unsaved work bound to its project, and not offered
// once its project has been saved after it.

#include "TestWorkspace.h"
#include "editor/RecoveryFolder.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <array>
#include <filesystem>

class RecoveryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void aClosedWindowsThemeIsOfferedAndRestored();
    void aRecoveryItsProjectWasSavedOverIsRemoved();
};

namespace {

FolderLayout WithState(const Workspace& workspace, const QString& state) {
    FolderLayout layout = PortableLayout(workspace.Program().toStdString());
    layout.stateFolder = state.toStdString();
    return layout;
}

QStringList Recoveries(const QString& state) {
    return QDir(state).entryList({"recovery-*"}, QDir::Dirs);
}

} // namespace

void RecoveryWindowTest::aClosedWindowsThemeIsOfferedAndRestored() {
    Workspace workspace;
    const QString state = workspace.Cwd() + "/state";
    FakeDialogs dialogs;
    ThemeDocument made("", {});
    std::array<QByteArray, SlotCount> chosenBytes;
    {
        TForm1 form(dialogs, WithState(workspace, state));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!Find<QAction>(form, "RestoreRecoveryItem")->isEnabled());
        QCOMPARE(form.NoteText(), QString());
        // Nothing changed, nothing kept.
        form.FlushRecovery();
        QCOMPARE(Recoveries(state), QStringList());
        ChooseEverySlot(workspace, dialogs, form);
        auto* title = Find<QLineEdit>(form, "TNEdit");
        QTest::keyClicks(title, "Autumn");
        // A scheme of the user's, and a choice that failed after the one staged for slot 8.
        QTest::mouseClick(Find(form, "CheckBox1"), Qt::LeftButton);
        dialogs.answers << workspace.File("mine.col", "ColourScheme Mine\n");
        QTest::mouseClick(Find(form, "SpeedButton2"), Qt::LeftButton);
        dialogs.answers << workspace.Media("gone.png");
        DoubleClick(Find(form, "Edit8"));
        QCOMPARE(dialogs.errorTexts.size(), 1);
        form.FlushRecovery();
        QCOMPARE(Recoveries(state).size(), 1);
        made = form.State();
        for (int slot = 0; slot < SlotCount; ++slot) {
            QFile chosen(QString::fromStdString(made.CurrentFile(slot)->sourcePath));
            QVERIFY(chosen.open(QIODevice::ReadOnly));
            chosenBytes[slot] = chosen.readAll();
        }
    } // closed without a question
    // A file chosen then is gone now; the theme still has its bytes.
    QVERIFY(QFile::remove(QString::fromStdString(made.CurrentFile(7)->sourcePath)));
    dialogs.errorTexts.clear();

    TForm1 form(dialogs, WithState(workspace, state));
    QVERIFY(dialogs.questions.isEmpty());
    auto* restore = Find<QAction>(form, "RestoreRecoveryItem");
    QVERIFY(restore->isEnabled());
    QVERIFY(form.NoteText().contains("Восстановить несохранённую тему"));
    const QString left = form.LeftRecovery();
    restore->trigger();
    QCOMPARE(form.State().Metadata(), made.Metadata());
    for (int slot = 0; slot < SlotCount; ++slot) {
        QVERIFY(form.State().IsChosen(slot));
        QFile staged(QString::fromStdString(form.State().CurrentFile(slot)->stagedPath));
        QVERIFY(staged.open(QIODevice::ReadOnly));
        QCOMPARE(staged.readAll(), chosenBytes[slot]);
        // Each field names what the user had, not the recovery's copy, which is gone.
        const QString shown = QString::fromStdString(made.PickedPath(slot));
        QCOMPARE(Find<QLineEdit>(form, QString::fromStdString(SlotFieldName(slot)))->text(), shown);
        QCOMPARE(QString::fromStdString(form.State().CurrentFile(slot)->sourcePath),
                 QString::fromStdString(made.CurrentFile(slot)->sourcePath));
    }
    QCOMPARE(Find<QLineEdit>(form, "CSEdit")->text(), workspace.Media("mine.col"));
    QVERIFY(!workspace.Log().contains(left));
    QCOMPARE(form.State().FilesList().size(), std::size_t(SlotCount + 1));
    // Unsaved, bound to no project, and the recovery it came from is gone.
    QCOMPARE(form.ProjectFolder(), QString());
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(!restore->isEnabled());
    QCOMPARE(form.NoteText(), QString());
    // This window keeps it now, in a recovery of its own.
    form.FlushRecovery();
    QCOMPARE(Recoveries(state).size(), 1);
    QVERIFY(!Recoveries(state).contains(QFileInfo(left).fileName()));

    // Built twice: the second build stages the files again, from the bytes kept, not from the
    // files the fields name.
    form.show();
    for (int build = 0; build < 2; ++build) {
        QTest::mouseClick(Find(form, "TCButton"), Qt::LeftButton);
        QVERIFY2(dialogs.errorTexts.isEmpty(), qPrintable(dialogs.errorTexts.join('\n')));
        QCOMPARE(form.StatusText(), QString("Сделано!!!"));
    }
}

void RecoveryWindowTest::aRecoveryItsProjectWasSavedOverIsRemoved() {
    Workspace workspace;
    const QString state = workspace.Cwd() + "/state";
    const QString project = workspace.Cwd() + "/Autumn";
    FakeDialogs dialogs;
    {
        TForm1 form(dialogs, WithState(workspace, state));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ChooseEverySlot(workspace, dialogs, form);
        dialogs.saveAnswers << project;
        form.SaveProjectAsClick();
        QCOMPARE(form.ProjectFolder(), project);
        // Saved, it is nothing to recover.
        form.FlushRecovery();
        QCOMPARE(Recoveries(state), QStringList());
        QTest::keyClicks(Find<QLineEdit>(form, "TNEdit"), "Autumn");
        form.FlushRecovery();
        QCOMPARE(Recoveries(state).size(), 1);
    }
    {
        // Restored, it is bound to its project again.
        TForm1 form(dialogs, WithState(workspace, state));
        QVERIFY(!form.LeftRecovery().isEmpty());
        form.RestoreRecoveryClick();
        QCOMPARE(form.ProjectFolder(), project);
        QVERIFY(form.ProjectPanelText().endsWith("*"));
        QCOMPARE(form.State().Metadata().Title, std::string("Autumn"));
    }
    // The project saved later than the recovery the last window left, by another run.
    const std::filesystem::path manifest = (project + "/theme.ini").toStdString();
    std::filesystem::last_write_time(manifest, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::hours(1));
    TForm1 form(dialogs, WithState(workspace, state));
    QCOMPARE(form.LeftRecovery(), QString());
    QVERIFY(!Find<QAction>(form, "RestoreRecoveryItem")->isEnabled());
    QCOMPARE(Recoveries(state), QStringList());
}

QTEST_MAIN(RecoveryWindowTest)
#include "RecoveryWindowTest.moc"
