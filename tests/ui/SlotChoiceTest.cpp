// Choosing a file for a slot: staging, listing, logging, marking and the phone-screen preview.

#include "TestWorkspace.h"
#include "ui/FileFilters.h"
#include "ui/MainForm.h"
#include "ui/OpenFileDialog.h"
#include "ui/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

class SlotChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void slotChoice_data();
    void slotChoice();
    void cancelledChoiceChangesNothing_data();
    void cancelledChoiceChangesNothing();
    void choiceFailures_data();
    void choiceFailures();
    void pictureDialogFiltersAndPreviewPane();
    void realDialogAnswers_data();
    void realDialogAnswers();
    void dialogWithoutFolder();
    void toolkitDialogsSpeakRussian();
};

// Each row pairs a slot's field with the name of the file chosen for it and the name its staged
// copy must get in the temporary folder. The staged name keeps the chosen file's extension exactly
// as written, so "BOTTOM.PNG" is staged with ".PNG". A preview point of (-1, -1) means the preview
// keeps its starting place (5, 5) and shows no picture.
void SlotChoiceTest::slotChoice_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("staged");
    QTest::addColumn<QPoint>("preview"); // (-1, -1): the preview stays as it was
    QTest::newRow("melody") << "Edit0"
                            << "Ring.MID"
                            << "standard_ringtone.MID" << QPoint(-1, -1);
    QTest::newRow("melody 37") << "Edit37"
                               << "list.mp3"
                               << "standard_distlist_ringtone.mp3" << QPoint(-1, -1);
    QTest::newRow("progress bar") << "Edit6"
                                  << "bar.png"
                                  << "progressbar.png" << QPoint(19, 139);
    QTest::newRow("wallpaper") << "Edit7"
                               << "wall.jpg"
                               << "idle_wallpaper.jpg" << QPoint(5, 5);
    QTest::newRow("upper-case PNG") << "Edit8"
                                    << "BOTTOM.PNG"
                                    << "background_picture_bottom_fullscreen.PNG" << QPoint(5, 293);
    QTest::newRow("bitmap icon") << "Edit15"
                                 << "hint.bmp"
                                 << "feedback_icon_hint.bmp" << QPoint(96, 88);
    QTest::newRow("GIF") << "Edit31"
                         << "thumb.gif"
                         << "thumbnail_icon.gif" << QPoint(5, 5);
    // A GIF chosen for slot 4 is staged like the pictures above but leaves the preview as it was.
    QTest::newRow("picture in animation slot") << "Edit4"
                                               << "on.gif"
                                               << "switch_on_animation.gif" << QPoint(-1, -1);
}

// Runs once per row. It makes the chosen file, queues it as the fake dialog's answer and
// double-clicks the field. It then checks the dialog request, the field's text, the staged copy,
// the files list, the log line, the chosen mark and the preview.
void SlotChoiceTest::slotChoice() {
    QFETCH(QString, field);
    QFETCH(QString, file);
    QFETCH(QString, staged);
    QFETCH(QPoint, preview);
    Workspace workspace;
    // Only the exact endings used in the rows count as melodies; every other row is treated as a
    // picture.
    const bool melody = file.endsWith(".MID") || file.endsWith(".mp3");
    // A melody needs no playable content here: the file holds just "MThd". Pictures come from the
    // workspace's picture maker so that QImage can read them for the size check below.
    const QString source = melody ? workspace.File(file, "MThd") : workspace.Picture(file);
    FakeDialogs dialogs;
    dialogs.answers << source;
    TForm1 form(dialogs, workspace.Program());
    auto* image2 = Find<QLabel>(form, "Image2");
    // Taken before the choice, so the comparison below proves exactly one line was appended.
    const QString logBefore = workspace.Log();

    DoubleClick(Find(form, field));

    QVERIFY2(dialogs.errorTexts.isEmpty(), qPrintable(dialogs.errorTexts.join('\n')));
    // A single double-click opens the dialog exactly once.
    QCOMPARE(dialogs.requests.size(), 1);
    const FileRequest& request = dialogs.requests.first();
    QCOMPARE(request.directory, workspace.Program());
    // Melody requests carry their own title. Picture requests carry none, so the toolkit's default
    // title shows.
    QCOMPARE(request.title, melody ? QString("Выберите файл...") : QString());
    QCOMPARE(request.filters.first().text,
             melody ? QString("Музыкальные файлы")
                    : QString("All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico)"));
    QCOMPARE(Text(Find(form, field)), source);
    const QString stagedPath = workspace.Temp() + "/" + staged;
    QVERIFY(QFileInfo(stagedPath).isFile());
    // Equal sizes show the whole file was copied, not just created.
    QCOMPARE(QFileInfo(stagedPath).size(), QFileInfo(source).size());
    // The list holds only the staged copy, never the chosen source path.
    QCOMPARE(form.State().FilesList(), PackageList{stagedPath.toStdString()});
    // The resource name is the staged name up to its first dot: "standard_ringtone.MID" gives
    // "standard_ringtone", and the log then gains "\"<source>\" is choosed as standard_ringtone".
    const QString resource = staged.left(staged.indexOf('.'));
    QCOMPARE(workspace.Log(), logBefore + "\"" + source + "\" is choosed as " + resource + "\n");
    // The slot number is what follows "Edit": "Edit37" gives 37.
    const int slot = field.mid(4).toInt();
    // Exactly one slot is marked, the one just chosen.
    for (int n = 0; n < SlotCount; ++n)
        QCOMPARE(int(form.State().SlotChosen()[n]), n == slot ? 1 : 0);
    // Rows without a preview expect it untouched: still at its starting place and with an empty
    // pixmap.
    if (preview == QPoint(-1, -1)) {
        QCOMPARE(image2->pos(), QPoint(5, 5));
        QVERIFY(image2->pixmap().isNull());
    } else {
        QCOMPARE(image2->pos(), preview);
        QVERIFY(!image2->isHidden());
        // Drawn at its own size, not stretched to the screen.
        QCOMPARE(image2->pixmap().size(), QImage(source).size());
    }

    // A second choice proposes the last file again and adds a second entry.
    dialogs.answers << source;
    // Choosing again for the same slot appends a second list entry instead of replacing the first,
    // and the request offers the previous file as its starting point.
    DoubleClick(Find(form, field));
    QCOMPARE(dialogs.requests.last().lastFile, source);
    QCOMPARE(form.State().FilesList().size(), 2u);
}

// One field from the melody dialog and one from the picture dialog, so both kinds of dialog are
// cancelled.
void SlotChoiceTest::cancelledChoiceChangesNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("melody dialog") << "Edit1";
    QTest::newRow("picture dialog") << "Edit7";
}

void SlotChoiceTest::cancelledChoiceChangesNothing() {
    QFETCH(QString, field);
    Workspace workspace;
    FakeDialogs dialogs;
    // The first answer serves the Edit9 choice below. The empty second answer stands for
    // cancelling the dialog opened for the field under test.
    dialogs.answers << workspace.Picture("first.png") << "";
    TForm1 form(dialogs, workspace.Program());
    DoubleClick(Find(form, "Edit9")); // a preview to keep
    const QString text = Text(Find(form, field));
    const QString log = workspace.Log();
    // Snapshot of the whole document, used to prove the cancelled choice left both the list and
    // the marks unchanged.
    const ThemeDocument before = form.State();
    const QPoint previewAt = Find(form, "Image2")->pos();

    DoubleClick(Find(form, field));

    // Two requests show that the dialog really was opened for the cancelled choice.
    QCOMPARE(dialogs.requests.size(), 2);
    QCOMPARE(Text(Find(form, field)), text);
    QCOMPARE(form.State().FilesList(), before.FilesList());
    QVERIFY(form.State().SlotChosen() == before.SlotChosen());
    QCOMPARE(workspace.Log(), log);
    // Only Edit9's staged copy is in the folder: a cancelled choice stages nothing.
    QCOMPARE(QDir(workspace.Temp()).entryList(QDir::Files).size(), 1);
    QCOMPARE(Find(form, "Image2")->pos(), previewAt);
    QVERIFY(!Find(form, "Image2")->isHidden());
    QVERIFY(dialogs.errorTexts.isEmpty());
}

// Each row gives a choice that fails. It names what was broken before the window was built and the
// start of the one error text expected. The last column says whether the choice still counts as
// made.
void SlotChoiceTest::choiceFailures_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("broken");  // "staging folder" or "log": made unusable beforehand
    QTest::addColumn<QString>("message"); // "%1" stands for the chosen path, "%2" the staged one
    QTest::addColumn<bool>("chosen");     // logged and marked, besides staged and listed
    // The picture check rejects the extension after the file has already been staged, so the
    // choice is still logged and marked.
    QTest::newRow("MP3 typed into a picture slot")
        << "Edit7"
        << "song.mp3"
        << ""
        << "Unknown picture file extension (.mp3)" << true;
    // A name with no dot is staged with no extension, and the message shows an empty extension as
    // "(.)".
    QTest::newRow("picture without extension") << "Edit12"
                                               << "noext"
                                               << ""
                                               << "Unknown picture file extension (.)" << true;
    // Named as the user chose it, not as its staged copy.
    QTest::newRow("damaged PNG") << "Edit7"
                                 << "broken.png"
                                 << ""
                                 << "Не удаётся показать картинку «%1»: " << true;
    // An empty name gives a path in the media folder that does not exist, so nothing is staged,
    // listed, logged or marked.
    QTest::newRow("missing file typed in")
        << "Edit0"
        << ""
        << ""
        << "Cannot open file \"%1\". No such file or directory." << false;
    // The staging folder is removed, so copying fails and the message names the staged path rather
    // than the chosen one.
    QTest::newRow("staging folder missing")
        << "Edit6"
        << "bar.png"
        << "staging folder"
        << "Cannot create file \"%2\". No such file or directory." << false;
    // Staged and listed, but neither logged nor marked, and the preview is left alone.
    QTest::newRow("log not open") << "Edit6"
                                  << "bar.png"
                                  << "log"
                                  << "I/O error 103." << false;
}

// Builds the failing source, breaks the staging folder or the log if the row asks, then makes a
// good choice in Edit9 before the choice under test.
void SlotChoiceTest::choiceFailures() {
    QFETCH(QString, field);
    QFETCH(QString, file);
    QFETCH(QString, broken);
    QFETCH(QString, message);
    QFETCH(bool, chosen);
    Workspace workspace;
    QString source;
    // An empty name gives a missing file, a ".png" not named "broken" gives a real picture, and
    // every other name gives a file of plain text.
    if (file.isEmpty())
        source = workspace.Media("nothing-here.mid");
    else if (file.endsWith(".png") && !file.startsWith("broken"))
        source = workspace.Picture(file);
    else
        source = workspace.File(file, "not a picture at all");
    // The breakage happens before the window is built, so the window starts already unable to
    // stage or to log.
    if (broken == "staging folder")
        QDir(workspace.Temp()).removeRecursively();
    if (broken == "log") // a folder in the log's place: the log cannot be opened
        QDir(workspace.Cwd()).mkdir("trelvask.log");
    FakeDialogs dialogs;
    // The good picture answers the Edit9 choice; the source answers the choice under test.
    dialogs.answers << workspace.Picture("shown.png") << source;
    TForm1 form(dialogs, workspace.Program());
    // A preview is shown first, so the final check can tell a preview hidden by a failed load from
    // one left as it was.
    DoubleClick(Find(form, "Edit9"));
    // What the broken folder or log did before the choice under test is not its subject.
    dialogs.errorCaptions.clear();
    dialogs.errorTexts.clear();
    // The list length before the failing choice, since the Edit9 choice may or may not have been
    // listed depending on the breakage.
    const std::size_t listed = form.State().FilesList().size();

    DoubleClick(Find(form, field));

    const int slot = field.mid(4).toInt();
    // The expected staged path is the temporary folder, the field's resource name and the
    // extension from the last dot. For Edit7 with "broken.png" this gives
    // "<temp>/idle_wallpaper.png"; for "noext" no extension is added.
    const QString staged = workspace.Temp() + "/" +
                           QString::fromStdString(SlotResourceName(field.toStdString())) +
                           (file.contains('.') ? file.mid(file.lastIndexOf('.')) : "");
    // Exactly one error is raised by the choice, under the program's own caption.
    QCOMPARE(dialogs.errorCaptions, QStringList{"EL71 Kestrova by Morvane"});
    // Only the start is compared, since some messages continue after it, such as the reason a
    // damaged PNG could not be shown.
    QVERIFY2(dialogs.errorTexts.first().startsWith(
                 QString(message).replace("%1", source).replace("%2", staged)),
             qPrintable(dialogs.errorTexts.first()));
    // The field keeps the chosen path even when the choice fails.
    QCOMPARE(Text(Find(form, field)), source);
    // A copy is listed when the choice counts as made, and also when only the log failed: the copy
    // was staged before logging was attempted.
    QCOMPARE(form.State().FilesList().size(), listed + (chosen || broken == "log" ? 1 : 0));
    QCOMPARE(int(form.State().SlotChosen()[slot]), chosen ? 1 : 0);
    // The log line appears only for choices that count as made.
    QCOMPARE(workspace.Log().contains("\"" + source + "\" is choosed as "), chosen);
    // A failed load leaves the preview hidden; a failure before it leaves the preview alone.
    QCOMPARE(Find(form, "Image2")->isHidden(), chosen && slot != 0);
}

// Builds the picture dialog directly, without the window, to check its filters, its preview pane
// and its width.
void SlotChoiceTest::pictureDialogFiltersAndPreviewPane() {
    Workspace workspace;
    const QString picture = workspace.Picture("wall.png", 400, 200);
    FileRequest request;
    request.filters = PictureFilters();
    request.directory = workspace.Media("");
    request.previewPane = true;
    OpenFileDialog dialog(nullptr, request);

    QStringList shown;
    for (const FileFilter& filter : request.filters)
        shown << filter.text;
    // The dialog shows the filters' texts in the request's order.
    QCOMPARE(dialog.nameFilters(), shown);
    QCOMPARE(shown, QStringList({"All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico)", "GIF-Format (*.gif)",
                                 "Portable Network Graphics (*.png)", "JPEG Image File (*.jpg)",
                                 "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)", "Icons (*.ico)"}));
    // The joined patterns of "All" match each format, although the text joins them with ";".
    auto* model = dialog.findChild<QFileSystemModel*>();
    // The model filters by the "All" filter's own pattern list, not by patterns parsed out of its
    // ";"-joined text.
    QVERIFY(model);
    QCOMPARE(model->nameFilters(), request.filters.first().patterns);
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types);
    // Changing the index alone does not emit activated, so the signal is emitted by hand to stand
    // for the user's pick of the GIF filter.
    types->setCurrentIndex(1);
    emit types->activated(1);
    QCOMPARE(model->nameFilters(), QStringList{"*.gif"});

    // Emitting the change of current file by hand drives the preview pane just as a click in the
    // list would.
    emit dialog.currentChanged(picture);
    auto* pane = dialog.findChild<QWidget*>("PreviewPane");
    QVERIFY(pane);
    const auto labels = pane->findChildren<QLabel*>();
    // The pane holds two labels: the first shows the picture and the second its size.
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels[1]->text(), QString("400 x 200"));
    QCOMPARE(labels[0]->pixmap().size(), QSize(200, 100)); // scaled to fit, proportions kept

    // The pane widens the dialog rather than narrowing its file list.
    request.previewPane = false;
    // A dialog built from the same request without a pane, to compare against.
    OpenFileDialog plain(nullptr, request);
    // Both are shown so their layouts are computed before the widths are compared.
    plain.show();
    dialog.show();
    QCOMPARE(dialog.findChild<QWidget*>("treeView")->width(),
             plain.findChild<QWidget*>("treeView")->width());
}

// The typed name and whether it is accepted, and the path expected back. The request does not
// require the file to exist, so a missing name is returned as typed.
void SlotChoiceTest::realDialogAnswers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("returned"); // relative to the media folder
    QTest::newRow("existing picture") << "shown.png" << true << "shown.png";
    QTest::newRow("name of a missing file") << "missing.mp3" << true << "missing.mp3";
    QTest::newRow("cancelled") << "shown.png" << false << "";
}

// Runs the toolkit's real dialog through QtUserDialogs and answers it from a timer that fires
// inside the dialog's own loop.
void SlotChoiceTest::realDialogAnswers() {
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, returned);
    Workspace workspace;
    workspace.Picture("shown.png");
    FileRequest request;
    request.filters = PictureFilters();
    request.directory = workspace.Media("");
    request.previewPane = true;

    // The toolkit's dialog runs its own loop; answer it from inside that loop.
    QTimer::singleShot(0, [&] {
        // While ChooseFile is blocked, the dialog is the active modal widget.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        // The typed name is accepted with Return, or the dialog is rejected to stand for
        // cancelling.
        name->setText(typed);
        if (accept)
            QTest::keyClick(name, Qt::Key_Return);
        else
            dialog->reject();
    });
    QtUserDialogs dialogs;
    // Blocks until the timer's answer closes the dialog.
    const QString chosen = dialogs.ChooseFile(nullptr, request);
    // A cancel returns an empty string; an accepted name comes back as a full path in the media
    // folder.
    QCOMPARE(chosen, returned.isEmpty() ? QString() : workspace.Media(returned));
}

void SlotChoiceTest::dialogWithoutFolder() {
    // The scheme dialog names no folder: it opens where the toolkit would, never on the list of
    // drives.
    Workspace workspace;
    // The request sets no directory, so the dialog must choose its own starting folder.
    FileRequest request;
    request.filters = ColourSchemeFilters();
    request.mustExist = true;
    OpenFileDialog dialog(nullptr, request);
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    // The root must be a real folder; the path is printed if it is not.
    QVERIFY2(QFileInfo(model->rootPath()).isDir(), qPrintable(model->rootPath()));
    // The model shows the same folder the dialog reports as its directory.
    QCOMPARE(model->rootPath(), dialog.directory().absolutePath());
}

void SlotChoiceTest::toolkitDialogsSpeakRussian() {
    // Switching the language has to succeed, otherwise the toolkit's texts below would not be in
    // Russian.
    QVERIFY(SetLanguage(Language::Russian));
    FileRequest request;
    request.filters = PictureFilters();
    OpenFileDialog dialog(nullptr, request);
    // The picture dialog has no title of its own, so the toolkit's shows, in Russian.
    QCOMPARE(dialog.windowTitle(), QString("Открыть"));
    // The toolkit's own cancel button is translated as well.
    QCOMPARE(dialog.labelText(QFileDialog::Reject), QString("Отмена"));
}

// Creates the application object the widgets need and runs every test slot in turn.
QTEST_MAIN(SlotChoiceTest)
#include "SlotChoiceTest.moc"
