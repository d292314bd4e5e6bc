// The theme overview: every element with its facts and findings, following each new choice,
// choosing on a double-click, and the standby screen beside the list.

#include "ui/ThemeOverview.h"

#include "TestMedia.h"
#include "theme/ColourScheme.h"
#include "ui/MelodyPlayer.h"
#include "ui/OverviewRow.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <filesystem>

namespace {

// A folder of media for the overview to show.
class Media {
public:
    // Writes a PNG filled with one colour into the temporary folder and returns its path; whether
    // the save worked is not checked.
    QString Picture(const QString& name, int width, int height, QColor colour = Qt::darkCyan) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        image.save(Path(name), "PNG");
        return Path(name);
    }
    // Writes the bytes as given, so an empty string gives an empty file.
    QString File(const QString& name, const std::string& bytes) {
        QFile file(Path(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes.data(), qsizetype(bytes.size()));
        return Path(name);
    }
    // Only builds the path: nothing is created or checked.
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }

private:
    // The folder and all it holds are removed with the Media object, so its paths must not be used
    // after it is gone.
    QTemporaryDir dir_;
};

// Stands in for sound output: Play and Stop are only recorded, and finished or failed are emitted
// by hand.
class FakePlayer : public MelodyPlayer {
public:
    QStringList played;
    // Counts every Stop, so a check can only rely on it being above zero when one melody has
    // replaced another.
    int stops = 0;
    void Play(const QString& path) override { played << path; }
    void Stop() override { ++stops; }
};

// A theme with no files: each slot gets a numbered description and its resource name from
// SlotNames, and every path stays empty, so each row starts as missing.
OverviewSlots EmptyTheme() {
    OverviewSlots theme;
    for (int slot = 0; slot < SlotCount; ++slot) {
        theme[slot].description = QStringLiteral("Элемент %1").arg(slot);
        theme[slot].resourceName =
            QString::fromLatin1(SlotNames[slot].data(), qsizetype(SlotNames[slot].size()));
    }
    return theme;
}

// Rows are found by the object name Element plus the slot number; a null result means the overview
// made no row for that slot.
OverviewRow* Row(ThemeOverview& overview, int slot) {
    return overview.findChild<OverviewRow*>(QStringLiteral("Element%1").arg(slot));
}

QString Label(ThemeOverview& overview, int slot, const char* name) {
    return Row(overview, slot)->findChild<QLabel*>(name)->text();
}

// "grade: text" of each finding in a row or box.
QStringList FindingsIn(QWidget* parent) {
    // Findings are the children named Finding, in child order, and the grade comes from a dynamic
    // property, giving entries such as warning: followed by the text.
    QStringList findings;
    for (QWidget* line : parent->findChildren<QWidget*>("Finding"))
        findings << line->property("grade").toString() + ": " +
                        line->findChild<QLabel*>("FindingText")->text();
    return findings;
}

// "grade: text" of each finding shown for the slot.
QStringList Findings(ThemeOverview& overview, int slot) {
    QStringList findings;
    for (QWidget* line : Row(overview, slot)->findChildren<QWidget*>("Finding"))
        findings << line->property("grade").toString() + ": " +
                        line->findChild<QLabel*>("FindingText")->text();
    return findings;
}

} // namespace

// Checks ThemeOverview on its own, without the main form: themes go in as OverviewSlots, schemes
// as a path, and choices come out through elementActivated.
class ThemeOverviewTest : public QObject {
    Q_OBJECT

private slots:
    void listsEveryElementInGroupsInSlotOrder();
    void showsTheFindingsOfATheme();
    void thumbnailsKeepTheirSizeOrAreMarkedScaled();
    void followsEachNewChoiceAtOnce();
    void doubleClickAsksForAChoice();
    void scrollsToAnElement();
    void playsAMelody();
    void realPlayerNeverTakesTheWindowDown();
    void composesTheStandbyScreen();
    void showsTheSchemeLikeAnElement();
};

// With an empty theme the overview is a separate non-modal window holding one row per slot,
// grouped by kind, with the colour scheme box last.
void ThemeOverviewTest::listsEveryElementInGroupsInSlotOrder() {
    ThemeOverview overview;
    overview.SetTheme(EmptyTheme());
    QVERIFY(overview.isWindow());
    QVERIFY(!overview.isModal());
    QCOMPARE(overview.findChildren<OverviewRow*>().size(), SlotCount);

    // The checks take the boxes in the order findChildren returns them: the three kind groups,
    // then the scheme box.
    const QList<QGroupBox*> groups = overview.findChildren<QGroupBox*>();
    QCOMPARE(groups.size(), 4);
    QCOMPARE(groups[3]->title(), QString("Цветовая схема"));
    const QStringList titles{"Мелодии", "Картинки", "Анимация"};
    const SlotKind kinds[] = {skMelody, skPicture, skAnimation};
    for (int group = 0; group < 3; ++group) {
        QCOMPARE(groups[group]->title(), titles[group]);
        QList<int> shown, expected;
        for (OverviewRow* row : groups[group]->findChildren<OverviewRow*>())
            shown << row->Slot();
        // The expected list comes from SlotLayouts, so each group must hold exactly the slots of
        // its kind, in ascending slot number.
        for (int slot = 0; slot < SlotCount; ++slot)
            if (SlotLayouts[slot].kind == kinds[group])
                expected << slot;
        QCOMPARE(shown, expected);
    }
    for (int slot = 0; slot < SlotCount; ++slot) {
        QVERIFY(Row(overview, slot)->property("missing").toBool());
        QCOMPARE(Label(overview, slot, "Description"), QStringLiteral("Элемент %1").arg(slot));
        QCOMPARE(Label(overview, slot, "ResourceName").toStdString(), SlotNames[slot]);
        QCOMPARE(Label(overview, slot, "Facts"), QString("Файл не выбран."));
    }
    // All 38 slots are unchosen and there is no finding yet.
    QCOMPARE(overview.findChild<QLabel*>("Tally")->text(),
             QString("Ошибок: 0, предупреждений: 0, замечаний: 0, не выбрано: 38"));
}

// Six slots hold files, each raising at most one finding of a known grade.
void ThemeOverviewTest::showsTheFindingsOfATheme() {
    Media media;
    OverviewSlots theme = EmptyTheme();
    theme[0].path = media.File("ring.mid", media::Midi());
    // Text, not a melody, so the format check fails for slot 3.
    theme[3].path = media.File("off.mid", "words, not a melody");
    theme[4].path = media.File("on.gif", media::Gif(20, 10, 1));
    theme[7].path = media.Picture("wall.png", 200, 300);
    // 250 wide on a 240-wide screen: 250 - 240 = 10 pixels past the right edge, the number the
    // warning quotes.
    theme[9].path = media.Picture("head.png", 250, 10);
    // An empty file raises the empty-file error instead of a format error.
    theme[11].path = media.File("popup.jpg", "");
    ThemeOverview overview;
    overview.SetTheme(theme);

    QCOMPARE(Findings(overview, 0), QStringList());
    // Facts give the name, the format and the size; the MIDI sample is 34 bytes.
    QCOMPARE(Label(overview, 0, "Facts"), QString("ring.mid, MIDI, 34 Б"));
    QCOMPARE(Findings(overview, 3), QStringList{"error: Это не MIDI, не AAC (ADTS) и не MP3."});
    QCOMPARE(Findings(overview, 4), QStringList{"warning: В анимации всего один кадр."});
    QVERIFY(Label(overview, 4, "Facts").startsWith("on.gif, GIF, 20 × 10, кадров: 1, "));
    QCOMPARE(Findings(overview, 7),
             QStringList{"note: Обои 200 × 300, а не 240 × 320: телефон показывает их от "
                         "левого верхнего угла экрана, меньшие оставят поля, большие обрежутся."});
    QCOMPARE(Findings(overview, 9),
             QStringList{"warning: Выходит за экран 240 × 320 справа на 10 пикс.; телефон это "
                         "обрежет."});
    QCOMPARE(Findings(overview, 11), QStringList{"error: Файл пуст."});
    QVERIFY(!Row(overview, 0)->property("missing").toBool());
    QVERIFY(Row(overview, 1)->property("missing").toBool());
    // The tally follows from the findings: errors in slots 3 and 11, warnings in 4 and 9, one note
    // in 7, and 38 - 6 = 32 slots unchosen.
    QCOMPARE(overview.findChild<QLabel*>("Tally")->text(),
             QString("Ошибок: 2, предупреждений: 2, замечаний: 1, не выбрано: 32"));
    // Every finding has its grade's icon.
    for (QWidget* line : Row(overview, 9)->findChildren<QWidget*>("Finding"))
        QVERIFY(!line->findChild<QLabel*>("GradeIcon")->pixmap().isNull());
}

// Small media is shown at its own size, and larger media is scaled down with a visible ScaledMark
// label.
void ThemeOverviewTest::thumbnailsKeepTheirSizeOrAreMarkedScaled() {
    Media media;
    OverviewSlots theme = EmptyTheme();
    theme[6].path = media.Picture("bar.png", 120, 40);
    theme[7].path = media.Picture("wall.png", 240, 320);
    theme[5].path = media.File("off.gif", media::Gif(240, 60, 3));
    theme[10].path = media.File("wait.gif", media::Gif(48, 48, 2));
    ThemeOverview overview;
    overview.SetTheme(theme);
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));

    auto thumbnail = [&](int slot) { return Row(overview, slot)->findChild<QLabel*>("Thumbnail"); };
    auto scaledMark = [&](int slot) {
        return Row(overview, slot)->findChild<QLabel*>("ScaledMark")->isVisible();
    };
    // The expected sizes fit a 120 × 120 box with the aspect kept: 120 × 40 fits and is left
    // alone, 240 × 320 scales by 120/320 = 0.375 to 90 × 120, and the 240 × 60 GIF by 0.5 to 120 ×
    // 30.
    QCOMPARE(thumbnail(6)->pixmap().size(), QSize(120, 40));
    QVERIFY(!scaledMark(6));
    QCOMPARE(thumbnail(7)->pixmap().size(), QSize(90, 120));
    QVERIFY(scaledMark(7));
    // Animations are shown as a QMovie on the label rather than as a still pixmap.
    QVERIFY(thumbnail(5)->movie());
    QCOMPARE(thumbnail(5)->movie()->scaledSize(), QSize(120, 30));
    QVERIFY(scaledMark(5));
    QVERIFY(thumbnail(10)->movie());
    QCOMPARE(thumbnail(10)->movie()->state(), QMovie::Running);
    QVERIFY(!scaledMark(10));
    // Hiding the window pauses a running animation, and showing it again resumes it.
    overview.hide();
    QCOMPARE(thumbnail(10)->movie()->state(), QMovie::Paused);
    overview.show();
    QCOMPARE(thumbnail(10)->movie()->state(), QMovie::Running);
}

// SetTheme can be called again with a changed theme; rows whose file did not change are not
// rebuilt, and the tally follows the new state.
void ThemeOverviewTest::followsEachNewChoiceAtOnce() {
    Media media;
    OverviewSlots theme = EmptyTheme();
    theme[3].path = media.File("off.mid", "words");
    theme[9].path = media.Picture("head.png", 250, 10);
    ThemeOverview overview;
    overview.SetTheme(theme);
    // A guarded pointer to slot 3's finding: it turns null if the row's widgets are destroyed,
    // which would show slot 3 was redrawn.
    QPointer<QWidget> untouched = Row(overview, 3)->findChild<QWidget*>("Finding");
    QVERIFY(untouched);

    // Slot 9 gets a 240-wide picture, which fits the screen, and slot 12 gains a file.
    theme[9].path = media.Picture("head2.png", 240, 24);
    theme[12].path = media.Picture("status.png", 200, 24);
    overview.SetTheme(theme);
    QCOMPARE(Findings(overview, 9), QStringList());
    QVERIFY(Label(overview, 9, "Facts").startsWith("head2.png, PNG, 240 × 24, "));
    QVERIFY(!Row(overview, 12)->property("missing").toBool());
    // Only slot 3's error remains, and with slots 3, 9 and 12 chosen 38 - 3 = 35 are unchosen.
    QCOMPARE(overview.findChild<QLabel*>("Tally")->text(),
             QString("Ошибок: 1, предупреждений: 0, замечаний: 0, не выбрано: 35"));
    // Slots that did not change are not drawn again.
    QVERIFY(untouched);

    // The same path with new content, as when a file is chosen again after editing it.
    media.File("off.mid", media::Midi());
    // The file was rewritten under the same name, and its modification time is pushed 10 seconds
    // ahead so it differs from the time seen at the earlier SetTheme even when both writes fall in
    // the same clock tick.
    std::filesystem::last_write_time(media.Path("off.mid").toStdString(),
                                     std::filesystem::file_time_type::clock::now() +
                                         std::chrono::seconds(10));
    overview.SetTheme(theme);
    QCOMPARE(Findings(overview, 3), QStringList());
    QCOMPARE(Label(overview, 3, "Facts"), QString("off.mid, MIDI, 34 Б"));

    // Clearing a path turns the row back to missing with the no-file text.
    theme[9].path.clear();
    overview.SetTheme(theme);
    QVERIFY(Row(overview, 9)->property("missing").toBool());
    QCOMPARE(Label(overview, 9, "Facts"), QString("Файл не выбран."));
}

// A double-click on a row's description and Return on a focused row both emit elementActivated
// with that row's slot.
void ThemeOverviewTest::doubleClickAsksForAChoice() {
    ThemeOverview overview;
    overview.SetTheme(EmptyTheme());
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    QSignalSpy activated(&overview, &ThemeOverview::elementActivated);
    // Scrolling first brings row 12 into view, so the double-click lands on a visible label.
    overview.ScrollToSlot(12);
    QTest::mouseDClick(Row(overview, 12)->findChild<QLabel*>("Description"), Qt::LeftButton);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.takeFirst().at(0).toInt(), 12);
    overview.ScrollToSlot(37);
    QTest::keyClick(Row(overview, 37), Qt::Key_Return);
    // Still one, because takeFirst removed the earlier emission.
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.takeFirst().at(0).toInt(), 37);
}

// ScrollToSlot brings a row to the top of the list and focuses it; ScrollToFirstMissing does the
// same for the first unchosen slot in list order and returns its number, or -1.
void ThemeOverviewTest::scrollsToAnElement() {
    ThemeOverview overview;
    overview.SetTheme(EmptyTheme());
    // 400 pixels of height keeps the list taller than its viewport, so there is room to scroll.
    overview.resize(800, 400);
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    auto* scroll = overview.findChild<QScrollArea*>("Elements");
    QCOMPARE(scroll->verticalScrollBar()->value(), 0);
    overview.ScrollToSlot(20);
    QVERIFY(scroll->verticalScrollBar()->value() > 0);
    // The element comes to the top of the list, whole.
    OverviewRow* row = Row(overview, 20);
    // The visible part of the row equals the whole row, so neither edge is clipped.
    QCOMPARE(row->visibleRegion().boundingRect(), row->rect());
    QVERIFY(row->mapTo(scroll->viewport(), QPoint(0, 0)).y() < 20);
    QVERIFY(row->hasFocus());

    // After a refused build: the first element without a file in the list's order, a picture
    // here, since every melody has one.
    Media media;
    OverviewSlots theme = EmptyTheme();
    // Picture slots 6 and 7 hold MIDI bytes yet count as chosen, since 8 and not 6 comes back
    // below.
    for (int slot : {0, 1, 2, 3, 37, 6, 7})
        theme[slot].path = media.File(QStringLiteral("%1.bin").arg(slot), media::Midi());
    overview.SetTheme(theme);
    QCOMPARE(overview.ScrollToFirstMissing(), 8);
    QVERIFY(Row(overview, 8)->hasFocus());
    // Every slot pointing at one shared file still counts as chosen, so none is missing and -1
    // comes back.
    for (int slot = 0; slot < SlotCount; ++slot)
        theme[slot].path = media.Path("0.bin");
    overview.SetTheme(theme);
    QCOMPARE(overview.ScrollToFirstMissing(), -1);
}

// Each melody row has a Play button that toggles: one slot plays at a time, a second click, the
// end of the melody or a failure stops it, and the playing button carries a playing property.
void ThemeOverviewTest::playsAMelody() {
    Media media;
    OverviewSlots theme = EmptyTheme();
    theme[0].path = media.File("ring.mid", media::Midi());
    theme[1].path = media.File("message.mp3", media::Mp3(true));
    theme[3].path = media.File("off.mid", "not a melody");
    ThemeOverview overview;
    // The fake replaces the real player before the theme is set, so no sound device is needed.
    auto* player = new FakePlayer;
    overview.SetMelodyPlayer(player);
    overview.SetTheme(theme);
    auto play = [&](int slot) { return Row(overview, slot)->findChild<QToolButton*>("Play"); };
    QVERIFY(!play(2)->isEnabled()); // nothing chosen
    QVERIFY(!play(3)->isEnabled()); // nothing a player could play
    // A picture row has no Play button at all.
    QVERIFY(!Row(overview, 6)->findChild<QToolButton*>("Play"));

    QTest::mouseClick(play(1), Qt::LeftButton);
    QCOMPARE(player->played, QStringList{theme[1].path});
    QCOMPARE(overview.PlayingSlot(), 1);
    QVERIFY(play(1)->property("playing").toBool());
    QTest::mouseClick(play(0), Qt::LeftButton);
    QCOMPARE(player->played, (QStringList{theme[1].path, theme[0].path}));
    QCOMPARE(overview.PlayingSlot(), 0);
    QVERIFY(!play(1)->property("playing").toBool());
    QTest::mouseClick(play(0), Qt::LeftButton); // a second click stops
    QCOMPARE(overview.PlayingSlot(), -1);
    // Only checked to be above zero, since switching from slot 1 to slot 0 may already have
    // stopped once.
    QVERIFY(player->stops > 0);

    QTest::mouseClick(play(0), Qt::LeftButton);
    // A melody that ends by itself clears PlayingSlot and the button's playing mark.
    emit player->finished();
    QCOMPARE(overview.PlayingSlot(), -1);
    QVERIFY(!play(0)->property("playing").toBool());

    QTest::mouseClick(play(1), Qt::LeftButton);
    emit player->failed("no sound device");
    QCOMPARE(overview.PlayingSlot(), -1);
    // The failure is reported with the slot's resource name from SlotNames, standard_msg_ringtone
    // for slot 1, followed by the player's own reason.
    QCOMPARE(overview.findChild<QLabel*>("PlayerStatus")->text(),
             QString("Не удалось воспроизвести «standard_msg_ringtone»: no sound device"));
}

// Without SetMelodyPlayer the overview uses its own player; either outcome passes, but the window
// must come through the call.
void ThemeOverviewTest::realPlayerNeverTakesTheWindowDown() {
    Media media;
    OverviewSlots theme = EmptyTheme();
    theme[1].path = media.File("message.mp3", media::Mp3(true));
    ThemeOverview overview;
    overview.SetTheme(theme);
    QTest::mouseClick(Row(overview, 1)->findChild<QToolButton*>("Play"), Qt::LeftButton);
    // Whether a sound is heard depends on the machine: it plays, or the window says why not.
    QTest::qWait(100);
    // After 100 ms the player has either started or left a reason in PlayerStatus.
    QVERIFY(overview.PlayingSlot() == 1 ||
            !overview.findChild<QLabel*>("PlayerStatus")->text().isEmpty());
}

// The standby screen is drawn from the wallpaper with the top and bottom pictures laid over it and
// is shown at the full 240 × 320.
void ThemeOverviewTest::composesTheStandbyScreen() {
    Media media;
    OverviewSlots theme = EmptyTheme();
    theme[7].path = media.Picture("wall.png", 240, 320, Qt::red);
    theme[8].path = media.Picture("bottom.png", 240, 32, Qt::yellow);
    ThemeOverview overview;
    overview.SetTheme(theme);
    QCOMPARE(overview.StandbyScreen().pixelColor(100, 100), QColor(Qt::red));
    // The 32-high yellow bar covers the bottom rows 288 to 319 of the 320-high screen, so y 300 is
    // yellow while y 100 stays wallpaper red.
    QCOMPARE(overview.StandbyScreen().pixelColor(100, 300), QColor(Qt::yellow));
    const QPixmap shown = overview.findChild<QLabel*>("StandbyScreen")->pixmap();
    QCOMPARE(shown.size(), QSize(240, 320));

    theme[9].path = media.Picture("head.png", 240, 30, Qt::green);
    overview.SetTheme(theme);
    // Adding slot 9 redraws the screen: its 30-high green picture covers the top, so y 10 turns
    // green both in the image and in the label shown.
    QCOMPARE(overview.StandbyScreen().pixelColor(100, 10), QColor(Qt::green));
    QCOMPARE(overview.findChild<QLabel*>("StandbyScreen")->pixmap().toImage().pixelColor(100, 10),
             QColor(Qt::green));
    // The caption must say the picture is approximate; matching the stem covers any word ending.
    QVERIFY(overview.findChild<QLabel*>("StandbyCaption")
                ->text()
                .contains("приблизительн", Qt::CaseInsensitive));
}

// The colour scheme gets its own box with facts and findings, counted in the same tally as the
// elements.
void ThemeOverviewTest::showsTheSchemeLikeAnElement() {
    Media media;
    ThemeOverview overview;
    overview.SetTheme(EmptyTheme());
    auto* box = overview.findChild<QGroupBox*>("SchemeBox");
    QVERIFY(box);
    const auto facts = [&] { return box->findChild<QLabel*>("SchemeFacts")->text(); };
    const auto tally = [&] { return overview.findChild<QLabel*>("Tally")->text(); };
    // No scheme file means the built-in DeepBlue scheme, with no findings.
    QCOMPARE(facts(), QString("Встроенная схема DeepBlue."));
    QCOMPARE(FindingsIn(box), QStringList());

    std::string scheme(DefaultColourScheme);
    // DeepBlue and Mine0000 both have 8 characters, so the size stays that of the default scheme,
    // 1 040 bytes, and the good case raises no finding.
    scheme.replace(scheme.find("DeepBlue"), 8, "Mine0000");
    const std::string wrongCrc = [&] {
        std::string bytes = scheme;
        // Swaps the 18-character CRC field for a 9-character one, so the file shrinks by 9 bytes:
        // 1 040 - 9 = 1 031, the size the wrong CRC case expects.
        bytes.replace(bytes.find("CRC     2220169258"), 18, "CRC     1");
        return bytes;
    }();
    // Each case names its file after the first word of its name, so wrong CRC gives wrong.col;
    // sizes use a no-break space between thousands, and the empty file shows no size.
    const struct {
        const char* name;
        std::string bytes;
        QString facts;
        QStringList findings;
    } cases[] = {
        {"wrong CRC",
         wrongCrc,
         "wrong.col, 1\u00A0031 Б",
         {"error: Строка 5: CRC 1, а у данных CRC 2220169258."}},
        {"empty", "", "empty.col", {"error: Файл пуст."}},
        {"good", scheme, "good.col, 1\u00A0040 Б", {}},
    };
    for (const auto& c : cases) {
        const QString path =
            media.File(QString::fromLatin1(c.name).section(' ', 0, 0) + ".col", c.bytes);
        overview.SetScheme(path);
        QCOMPARE(facts(), c.facts);
        QCOMPARE(FindingsIn(box), c.findings);
        // The scheme raises only errors here, so the error count equals the case's findings and
        // all 38 slots stay unchosen.
        QCOMPARE(tally(), QStringLiteral("Ошибок: %1, предупреждений: 0, замечаний: 0, не "
                                         "выбрано: 38")
                              .arg(c.findings.size()));
    }
    // An empty path goes back to the built-in scheme.
    overview.SetScheme(QString());
    QCOMPARE(facts(), QString("Встроенная схема DeepBlue."));
}

QTEST_MAIN(ThemeOverviewTest)
#include "ThemeOverviewTest.moc"
