// The findings beside each slot's field: the overview's check of the chosen file, its worst grade
// as an icon at the field's end and its findings as the icon's hint, following every choice and
// every opened theme, checked off the window's thread.

#include "ui/SlotFindings.h"

#include "TestMedia.h"
#include "TestWorkspace.h"
#include "ui/FitSoundDialog.h"
#include "ui/ThemeOverview.h"
#include "ui/Translations.h"

#include <QAction>
#include <QProcess>
#include <QSemaphore>
#include <QTest>
#include <QToolButton>
#include <QtEndian>
#include <atomic>
#include <cmath>

namespace {

// A short 440 Hz tone as 16-bit mono PCM WAV: a sound the decoder reads and the phone does not.
QByteArray ToneWav() {
    // At 8000 samples a second, a quarter second gives 2000 samples.
    const int rate = 8000;
    const int samples = rate / 4;
    // Two bytes per 16-bit sample: 4000 bytes, zero until the loop fills them.
    QByteArray data(samples * 2, '\0');
    // Each sample is a sine of amplitude 8000, written little-endian as WAV requires.
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate)),
                                data.data() + 2 * i);
    QByteArray wav;
    // Writes the low bytes of a value, least significant first: put(16, 2) appends 0x10 0x00.
    auto put = [&wav](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.append(char((value >> (8 * i)) & 0xFF));
    };
    wav += "RIFF";
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data header, so 36 plus the 4000 data bytes gives 4036.
    put(36 + quint32(data.size()), 4);
    wav += "WAVEfmt ";
    // The format chunk is 16 bytes: format 1 (integer PCM), one channel, the sample rate, a byte
    // rate of 8000 × 2 = 16000, a block of 2 bytes and 16 bits per sample.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    // The data chunk's length, 4000, precedes the samples it counts.
    put(quint32(data.size()), 4);
    return wav + data;
}

QByteArray Bytes(const std::string& bytes) {
    return QByteArray::fromStdString(bytes);
}

// Finds a slot's line edit by the field name the slot maps to.
QLineEdit* Field(TForm1& form, int slot) {
    return Find<QLineEdit>(form, QString::fromStdString(SlotFieldName(slot)));
}

// The grade is kept as a dynamic property of the icon action; it is empty when the property is
// unset.
QString Grade(const QAction* icon) {
    return icon->property("grade").toString();
}

// The button the field shows the icon with.
QToolButton* IconButton(QLineEdit* field, const QAction* icon) {
    // The field shows its actions through tool-button children, so the right one is the button
    // whose default action is the icon; nullptr when none matches.
    for (QToolButton* button : field->findChildren<QToolButton*>())
        if (button->defaultAction() == icon)
            return button;
    return nullptr;
}

} // namespace

class SlotFindingsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, putting back Russian because hintFollowsTheLanguage switches to
    // English and the other tests expect Russian texts.
    void cleanup() { SetLanguage(Language::Russian); }
    void choiceShowsItsFindings_data();
    void choiceShowsItsFindings();
    void hintFollowsTheLanguage();
    void iconKeepsItsPlace();
    void openedThemeSetsEveryField();
    void unchangedFileIsNotCheckedAgain();
    void staleResultIsDropped();
    void clickFitsOrShowsTheOverview_data();
    void clickFitsOrShowsTheOverview();
};

// Each row chooses one file for a slot and gives the expected grade and hint lines. The lines are
// joined with newlines, and an empty string makes the blank line before the closing click hint.
void SlotFindingsTest::choiceShowsItsFindings_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // empty: a PNG of the size below
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QStringList>("hint"); // its lines; none for a clean file
    // The last hint line for findings that fitting the file can mend.
    const QString fits = "Щелчок — подогнать файл к элементу.";
    QTest::newRow("clean wallpaper")
        << 7 << "wall.png" << QByteArray() << QSize(240, 320) << "" << QStringList();
    QTest::newRow("clean MIDI") << 0 << "ring.mid" << Bytes(media::Midi()) << QSize() << ""
                                << QStringList();
    // 300 − 240 = 60 pixels beyond the screen's right edge; the height matches, so nothing is said
    // about the bottom.
    QTest::newRow("wallpaper too wide")
        << 7 << "wide.png" << QByteArray() << QSize(300, 320) << "warning"
        << QStringList{"Выходит за экран 240 × 320 справа на 60 пикс.; телефон это обрежет.",
                       "Обои 300 × 320, а не 240 × 320: телефон показывает их от левого верхнего "
                       "угла экрана, меньшие оставят поля, большие обрежутся.",
                       "", fits};
    // 9000 − 240 = 8760 to the right and 9000 − 320 = 8680 below, on top of the decoder's size
    // limit, which makes the grade an error.
    QTest::newRow("picture too large for the decoder")
        << 7 << "huge.png" << Bytes(media::BlankPng(9000, 9000)) << QSize() << "error"
        << QStringList{"Картинка 9000 × 9000 слишком велика для декодера.",
                       "Выходит за экран 240 × 320 справа на 8760 пикс. и снизу на 8680 пикс.; "
                       "телефон это обрежет.",
                       "Обои 9000 × 9000, а не 240 × 320: телефон показывает их от левого "
                       "верхнего угла экрана, меньшие оставят поля, большие обрежутся.",
                       "", fits};
    QTest::newRow("WAV for a melody")
        << 0 << "ring.wav" << ToneWav() << QSize() << "error"
        << QStringList{"Это не MIDI, не AAC (ADTS) и не MP3.", "", fits};
    // A one-frame animation cannot be fitted, so its last line offers the overview instead.
    QTest::newRow("one frame for an animation")
        << 4 << "still.gif" << Bytes(media::Gif(20, 20, 1)) << QSize() << "warning"
        << QStringList{"В анимации всего один кадр.", "",
                       "Щелчок — открыть элемент в обзоре темы."};
}

// Chooses the row's file through the window and waits for the background check. Then it compares
// the icon's grade, hint and enabled state with the row.
void SlotFindingsTest::choiceShowsItsFindings() {
    QFETCH(int, slot);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QString, grade);
    QFETCH(QStringList, hint);
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    // Rows without bytes get a real PNG of the row's size; the others get the row's bytes under
    // the row's name.
    dialogs.answers << (bytes.isEmpty() ? workspace.Picture(file, size.width(), size.height())
                                        : workspace.File(file, bytes));
    // A picture the window cannot preview is reported too, and its findings say why.
    DoubleClick(Field(form, slot));
    // The check runs off the window's thread, so the result is polled for until the slot is no
    // longer being checked.
    QTRY_VERIFY(!form.Findings().Checking(slot));
    const QAction* icon = form.Findings().Icon(slot);
    QCOMPARE(Grade(icon), grade);
    QCOMPARE(icon->toolTip(), hint.join('\n'));
    // The icon can be clicked only when it has findings to act on.
    QCOMPARE(icon->isEnabled(), !hint.isEmpty());
    // The check is the overview's: the same findings for the same staged file.
    form.OverviewClick();
    // Compared by count, because the overview checks the same staged file on its own.
    QCOMPARE(form.Findings().Report(slot)->findings.size(),
             form.Overview()->Report(slot).findings.size());
}

void SlotFindingsTest::hintFollowsTheLanguage() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    dialogs.answers << workspace.File("ring.wav", ToneWav());
    DoubleClick(Field(form, 0));
    // Waits for the report, so that the language switch acts on a finished hint.
    QTRY_VERIFY(form.Findings().Report(0).has_value());
    SetLanguage(Language::English);
    // The change of language reaches the window through posted events.
    QTRY_COMPARE(form.Findings().Icon(0)->toolTip(),
                 QString("This is neither MIDI, nor AAC (ADTS), nor MP3.\n\nClick to fit the "
                         "file to its element."));
}

void SlotFindingsTest::iconKeepsItsPlace() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    form.show();
    // For each of three slots, the icon's button keeps the same geometry before and after an error
    // appears.
    for (int slot : {0, 7, 22}) {
        QLineEdit* field = Field(form, slot);
        const QAction* icon = form.Findings().Icon(slot);
        QToolButton* button = IconButton(field, icon);
        QVERIFY(button);
        // Shown, and so taking its room, before any file is chosen.
        QVERIFY(button->isVisibleTo(field));
        // Both geometries are taken while the grade is still empty.
        const QRect place = button->geometry();
        const QRect fieldPlace = field->geometry();
        // A distinct name per slot, so each choice is a new file.
        dialogs.answers << workspace.File(QString("bad%1.png").arg(slot), "not a picture");
        DoubleClick(field);
        // Waits for the background check to turn the icon into an error.
        QTRY_COMPARE(Grade(icon), QString("error"));
        QCOMPARE(button->geometry(), place);
        QCOMPARE(field->geometry(), fieldPlace);
    }
}

void SlotFindingsTest::openedThemeSetsEveryField() {
    Workspace workspace;
    const QString wide = workspace.Picture("wide.png", 300, 320);
    const QString wav = workspace.File("ring.wav", ToneWav());
    const QString midi = workspace.File("list.mid", Bytes(media::Midi()));
    const QString archive = workspace.Media("theme.sdt");
    // PYTHON names the interpreter. The script takes the four paths as arguments and writes a zip
    // whose entry names place each file in a slot.
    QProcess python;
    python.start(PYTHON, {"-c", R"(import sys, zipfile
wide, wav, midi, archive = sys.argv[1:]
with zipfile.ZipFile(archive, 'w') as z:
    z.write(wide, 'idle_wallpaper.png')
    z.write(wav, 'standard_ringtone.mp3')
    z.write(midi, 'standard_distlist_ringtone.mid')
)",
                          wide, wav, midi, archive});
    // The archive must be written in full before the window opens it.
    QVERIFY(python.waitForFinished());
    QCOMPARE(python.exitCode(), 0);

    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    // A choice made before the theme is opened is replaced with the theme's.
    dialogs.answers << workspace.File("bad.png", "not a picture");
    // A picture that cannot be read, so slot 6 holds an error before the theme replaces it.
    DoubleClick(Field(form, 6));
    QTRY_COMPARE(Grade(form.Findings().Icon(6)), QString("error"));
    dialogs.errorTexts.clear();
    // The reply consumed by the question about discarding the choice made before opening.
    dialogs.replies << true; // to give up the choice
    form.OpenThemeFile(archive);
    QCOMPARE(dialogs.errorTexts, QStringList());
    // Waits until every slot's check has finished before reading any grade.
    for (int slot = 0; slot < SlotCount; ++slot)
        QTRY_VERIFY(!form.Findings().Checking(slot));
    for (int slot = 0; slot < SlotCount; ++slot) {
        // Slot 0 holds WAV bytes under an MP3 name, an error; slot 7 holds the 300-wide wallpaper,
        // a warning. Slot 6's earlier error must be gone.
        const QString expected = slot == 0 ? "error" : slot == 7 ? "warning" : "";
        QVERIFY2(Grade(form.Findings().Icon(slot)) == expected, qPrintable(QString::number(slot)));
        // Only the three slots the archive fills have a report; slot 37's MIDI is clean, so it has
        // a report but no grade.
        QCOMPARE(form.Findings().Report(slot).has_value(), slot == 0 || slot == 7 || slot == 37);
        // A hint is shown exactly when there is a grade.
        QCOMPARE(form.Findings().Icon(slot)->toolTip().isEmpty(), expected.isEmpty());
    }
}

void SlotFindingsTest::unchangedFileIsNotCheckedAgain() {
    Workspace workspace;
    // Atomic because the checker runs on another thread while the test reads the count.
    std::atomic<int> checks = 0;
    // A checker that counts its calls and reports no findings, so only the number of checks
    // matters.
    SlotFindings findings(nullptr, [&checks](int slot, const std::string& path) {
        ++checks;
        ElementReport report;
        report.slot = slot;
        report.path = path;
        return report;
    });
    QLineEdit field;
    findings.Attach(7, &field);
    const QString path = workspace.Picture("wall.png", 240, 320);
    // Arguments are the slot, the staged path and the path the user chose.
    findings.Show(7, path, "/home/wall.png");
    QTRY_VERIFY(findings.Report(7).has_value());
    // The same staged file with the same chosen path is not checked again.
    findings.Show(7, path, "/home/wall.png");
    findings.Show(7, path, "/home/wall.png");
    QCOMPARE(checks.load(), 1);
    QVERIFY(findings.Report(7).has_value());
    // Another choice staged under the same name, or the file changed in place, is checked.
    findings.Show(7, path, "/home/other.png");
    QTRY_VERIFY(findings.Report(7).has_value());
    QCOMPARE(checks.load(), 2);
    // Rewritten in place at a different size, the staged file is checked again under the same
    // paths.
    workspace.Picture("wall.png", 240, 300);
    findings.Show(7, path, "/home/other.png");
    QTRY_VERIFY(findings.Report(7).has_value());
    QCOMPARE(checks.load(), 3);
    // No file: nothing to check, and no icon.
    findings.Show(7, QString(), QString());
    QVERIFY(!findings.Report(7).has_value());
    QVERIFY(!findings.Checking(7));
    QCOMPARE(checks.load(), 3);
}

void SlotFindingsTest::staleResultIsDropped() {
    Workspace workspace;
    QSemaphore slowStarted, slowMayEnd;
    // The checker blocks on "slow.png" until the test lets it end, then reports a damaged picture.
    // Every other path comes back clean.
    SlotFindings findings(nullptr, [&](int slot, const std::string& path) {
        ElementReport report;
        report.slot = slot;
        report.path = path;
        if (path.ends_with("slow.png")) {
            slowStarted.release();
            slowMayEnd.acquire();
            report.findings.emplace_back(FindingCode::DamagedPicture);
        }
        return report;
    });
    QLineEdit field;
    findings.Attach(7, &field);
    findings.Show(7, workspace.Picture("slow.png"), "slow.png");
    // Waits up to five seconds for the slow check to start, so the second choice is made while it
    // is running.
    QVERIFY(slowStarted.tryAcquire(1, 5000));
    // The user chooses again while the first file is still being checked.
    findings.Show(7, workspace.Picture("quick.png"), "quick.png");
    // The quick check finishes while the slow one is still blocked.
    QTRY_VERIFY(findings.Report(7).has_value());
    slowMayEnd.release();
    // Gives the slow check time to finish and post its result.
    QTest::qWait(100);
    // The slow result arrived after the newer choice and is dropped: the report still belongs to
    // "quick.png" and has no findings.
    QVERIFY(findings.Report(7)->findings.empty());
    QCOMPARE(findings.Report(7)->path, workspace.Media("quick.png").toStdString());
    QCOMPARE(Grade(findings.Icon(7)), QString());
}

// One row whose finding fitting can mend and one whose finding only the overview can show.
void SlotFindingsTest::clickFitsOrShowsTheOverview_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fits");
    QTest::newRow("WAV: fitting mends it") << 0 << "ring.wav" << ToneWav() << true;
    QTest::newRow("one frame: shown in the overview")
        << 4 << "still.gif" << Bytes(media::Gif(20, 20, 1)) << false;
}

// Clicks a slot's icon and records which modal dialog, if any, opens; then it checks whether the
// overview was opened.
void SlotFindingsTest::clickFitsOrShowsTheOverview() {
    QFETCH(int, slot);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fits);
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    dialogs.answers << workspace.File(file, bytes);
    DoubleClick(Field(form, slot));
    QTRY_VERIFY(form.Findings().Report(slot).has_value());
    QString opened;
    // Takes the class name of any modal dialog the click opens; it stays empty if none opens.
    dialogs.onModal = [&opened](QDialog& modal) { opened = modal.metaObject()->className(); };
    QToolButton* button = IconButton(Field(form, slot), form.Findings().Icon(slot));
    QVERIFY(button);
    // Shown, so that the mouse click reaches the button.
    form.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(dialogs.errorTexts, QStringList());
    // The WAV opens the fitting dialog; the one-frame GIF opens no dialog.
    QCOMPARE(opened, fits ? QString("FitSoundDialog") : QString());
    // The overview exists only when the click could not fit the file.
    QCOMPARE(form.Overview() != nullptr, !fits);
    if (!fits) {
        QVERIFY(form.Overview()->isVisible());
        // The overview opens with focus on the clicked slot's element, for slot 4 the widget named
        // "Element4".
        QCOMPARE(form.Overview()->focusWidget()->objectName(), QString("Element%1").arg(slot));
    }
}

// Creates the application object and runs every test slot in turn.
QTEST_MAIN(SlotFindingsTest)
#include "SlotFindingsTest.moc"
