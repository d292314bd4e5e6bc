// The phone-screens window: it follows the document screen by screen, names and chooses the
// element under the mouse, plays a screen's melody and exports the screens.

#include "ui/PhoneScreensWindow.h"

#include "TestWorkspace.h"
#include "picture/ScreenExport.h"
#include "ui/MelodyPlayer.h"
#include "ui/ScreenView.h"
#include "ui/Translations.h"

#include <QAction>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Test double for the melody player: it records each path that Play receives, in call order, and
// its Stop does nothing, so stopping is checked through the window's PlayingScreen instead.
class FakePlayer : public MelodyPlayer {
public:
    QStringList played;
    void Play(const QString& path) override { played << path; }
    void Stop() override {}
};

// A form whose screens window is open, as the menu opens it.
struct OpenWindow {
    // Members are built in declaration order, so the workspace and dialogs must stay above form,
    // whose constructor takes both.
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form{dialogs, workspace.Program()};
    // Stays null until the constructor has triggered the menu item and asked the form for its
    // screens window.
    PhoneScreensWindow* screens = nullptr;

    // Shows the form, then triggers the "ScreensItem" action the way the menu would, and keeps the
    // window the form then reports.
    OpenWindow() {
        form.show();
        form.findChild<QAction*>("ScreensItem")->trigger();
        screens = form.Screens();
    }

    // Finds a screen's view by its object name, "Screen_" followed by the screen's Latin-1 key:
    // the key "standby" gives "Screen_standby". It yields null if no view has that name.
    ScreenView* View(int screen) const {
        const std::string_view key = PhoneScreens[screen].key;
        return screens->findChild<ScreenView*>(
            "Screen_" + QString::fromLatin1(key.data(), qsizetype(key.size())));
    }

    // The file is queued as the next dialog answer before the double-click, so the chooser the
    // field opens finds it waiting.
    void Choose(int slot, const QString& file) {
        dialogs.answers << file;
        DoubleClick(Find(form, QString::fromStdString(SlotFieldName(slot))));
    }
};

// A point of the screen where slot is the topmost element, in the view's own pixels.
QPoint PointOf(PhoneScreensWindow& window, ScreenView* view, int screen, int slot) {
    // Scans every fourth pixel, row by row, and takes the first where the compositor puts this
    // slot on top. It scales that pixel by the zoom and adds one so the point lies inside the
    // zoomed pixel: a hit at (8,12) with zoom 2 gives (17,25). A slot smaller than the four-pixel
    // grid can be missed.
    for (int y = 0; y < ScreenHeight; y += 4)
        for (int x = 0; x < ScreenWidth; x += 4)
            if (window.Compositor().SlotAt(screen, x, y) == slot)
                return QPoint(x, y) * view->Zoom() + QPoint(1, 1);
    // Not found; callers check that x is not negative before using the point.
    return QPoint(-1, -1);
}

// Sent straight to the view: the offscreen platform moves no cursor over a window.
void MoveMouse(QWidget* view, QPoint point) {
    // No button is held, so the view sees a plain hover at this point.
    QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

// Snapshot of every screen's redraw counter, compared before and after a change to see which
// screens redrew.
std::array<int, PhoneScreenCount> Redraws(const PhoneScreensWindow& window) {
    // Empty braces start every count at zero.
    std::array<int, PhoneScreenCount> counts{};
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        counts[screen] = window.Redraws(screen);
    return counts;
}

} // namespace

// QtTest runs each private slot as one test; the _data slot supplies the rows for
// exportErrorsWriteNothing.
class PhoneScreensWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensFromTheMenuWithEveryScreen();
    void doubleClickChoosesTheElementsFileAsItsFieldDoes();
    void hoverNamesTheElement();
    void aChangeRedrawsOnlyTheScreensThatShowIt();
    void aFileThatWillNotDecodeIsNamedAndHatched();
    void elementMenuOffersFittingOnlyWithAHook();
    void playsTheScreensMelody();
    void exportsTheSheetAndTheTour();
    void exportErrorsWriteNothing_data();
    void exportErrorsWriteNothing();
    void speaksTheInterfacesLanguage();
};

void PhoneScreensWindowTest::opensFromTheMenuWithEveryScreen() {
    OpenWindow open;
    QAction* item = open.form.findChild<QAction*>("ScreensItem");
    QCOMPARE(item->text(), QString("Экраны телефона…"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F6));
    QVERIFY(open.screens && open.screens->isVisible() && open.screens->isWindow());
    // One view for each phone screen.
    QCOMPARE(open.screens->findChildren<ScreenView*>().size(), PhoneScreenCount);
    // An empty theme is still worth a look: its elements are hatched.
    const QImage standby = open.View(psStandby)->Image();
    QCOMPARE(standby.size(), QSize(ScreenWidth, ScreenHeight));
    // The view shows the compositor's first frame of the screen right after the window opens.
    QCOMPARE(standby, open.screens->Compositor().Frame(psStandby, 0));
    // The menu opens the same window again.
    item->trigger();
    // Triggered a second time, the form still has a single screens window.
    QCOMPARE(open.form.findChildren<PhoneScreensWindow*>().size(), 1);
    QVERIFY(Find<QLabel>(*open.screens, "Note")->text().contains("приблизительны"));
}

void PhoneScreensWindowTest::doubleClickChoosesTheElementsFileAsItsFieldDoes() {
    OpenWindow open;
    ScreenView* view = open.View(psStandby);
    // Slot 7 is the element that the assertions below name idle_wallpaper.
    const QPoint point = PointOf(*open.screens, view, psStandby, 7);
    QVERIFY(point.x() >= 0);

    const QString wallpaper = open.workspace.Picture("wall.png", 240, 320);
    open.dialogs.answers << wallpaper;
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, point);
    // The picture chooser, as for the field: the picture dialog, staged, logged and marked.
    QCOMPARE(open.dialogs.requests.size(), 1);
    // The request asked for a preview pane, as the field's own picture chooser does.
    QVERIFY(open.dialogs.requests[0].previewPane);
    const SlotFile* file = open.form.State().CurrentFile(7);
    QVERIFY(file);
    QCOMPARE(QString::fromStdString(file->stagedPath),
             open.workspace.Temp() + "/idle_wallpaper.png");
    // The form's chosen flag for slot 7 is set to 1.
    QCOMPARE(int(open.form.State().SlotChosen()[7]), 1);
    QCOMPARE(Find<QLineEdit>(open.form, "Edit7")->text(), QDir::toNativeSeparators(wallpaper));
    QVERIFY(open.workspace.Log().contains("is choosed as idle_wallpaper"));
    // The screen shows the new wallpaper at once.
    QCOMPARE(view->Image().pixel(point), QColor(Qt::darkCyan).rgb());

    // Cancelled, nothing changes; off every element, nothing is asked.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, point);
    // The second double-click asks the dialog again, but no answer is queued for it, so the file
    // list keeps its single entry.
    QCOMPARE(open.dialogs.requests.size(), 2);
    QCOMPARE(open.form.State().FilesList().size(), 1u);
}

void PhoneScreensWindowTest::hoverNamesTheElement() {
    OpenWindow open;
    // The first screen, in sight where the window opens.
    ScreenView* view = open.View(psStandby);
    const QPoint point = PointOf(*open.screens, view, psStandby, 7);
    QVERIFY(point.x() >= 0);
    MoveMouse(view, point);
    // The hover text begins with the slot's name; the message shows the actual text if the check
    // fails.
    QVERIFY2(open.screens->HoverText().startsWith("idle_wallpaper"),
             qPrintable(open.screens->HoverText()));
    QCOMPARE(view->toolTip(), open.screens->HoverText());
    // The slot's description follows its name.
    open.screens->SetDescriber([](int slot) { return QString("Элемент %1").arg(slot); });
    // A new position makes the view recompute the hover now that a describer is set; it still lies
    // on slot 7.
    MoveMouse(view, point + QPoint(1, 0));
    QCOMPARE(open.screens->HoverText(), QString("idle_wallpaper — Элемент 7"));
    // Leaving the view clears the hover text.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QCOMPARE(open.screens->HoverText(), QString());
}

void PhoneScreensWindowTest::aChangeRedrawsOnlyTheScreensThatShowIt() {
    OpenWindow open;
    struct Case {
        int slot;
        QString file;
    };
    const Case cases[] = {
        {15, open.workspace.Picture("hint.png", 58, 58)},   // one message box
        {30, open.workspace.Picture("body.png", 240, 280)}, // many screens
        {4, open.workspace.Picture("on.gif")},              // an animation
        {0, open.workspace.File("ring.mid", "MThd")},       // a melody: no picture changes
    };
    for (const Case& change : cases) {
        // For each case, the counters before and after the choice must differ by exactly one on
        // each screen that ScreensOfSlot lists and by zero on every other screen.
        const auto before = Redraws(*open.screens);
        open.Choose(change.slot, change.file);
        const auto after = Redraws(*open.screens);
        // A melody slot expects no screen to redraw, whatever screens it belongs to.
        const std::vector<int> showing = SlotLayouts[change.slot].kind == skMelody
                                             ? std::vector<int>{}
                                             : ScreensOfSlot(change.slot);
        // Keeps a picture slot from passing unchecked: with an empty list every expected
        // difference would be zero.
        QVERIFY(SlotLayouts[change.slot].kind == skMelody || !showing.empty());
        for (int screen = 0; screen < PhoneScreenCount; ++screen) {
            const bool shows = std::find(showing.begin(), showing.end(), screen) != showing.end();
            QVERIFY2(after[screen] - before[screen] == (shows ? 1 : 0),
                     qPrintable(QString("slot %1, screen %2").arg(change.slot).arg(screen)));
        }
    }
    // A text or the scheme changes no screen.
    const auto before = Redraws(*open.screens);
    Find<QLineEdit>(open.form, "TNEdit")->setText("Осень");
    open.form.Editor().SetUseDefaultScheme(false);
    // The whole array must match, so not one screen may redraw.
    QVERIFY(Redraws(*open.screens) == before);
}

void PhoneScreensWindowTest::aFileThatWillNotDecodeIsNamedAndHatched() {
    OpenWindow open;
    // A file named .png whose content is not a picture, chosen for slot 7.
    open.Choose(7, open.workspace.File("broken.png", "\x89PNG\r\n\x1a\nnot a picture"));
    open.dialogs.errorTexts.clear(); // the main window's preview says it its own way
    QLabel* problems = Find<QLabel>(*open.screens, "Problems");
    // The problem label names the slot in guillemets, then gives the reason.
    QVERIFY(problems->text().startsWith("«idle_wallpaper» не показан: "));
    // The compositor holds no media for the slot, so it draws its hatching instead.
    QVERIFY(open.screens->Compositor().Media(7).Empty());
    // The file is not decoded again at every notice, and a good one clears the word.
    const auto before = Redraws(*open.screens);
    Find<QLineEdit>(open.form, "TNEdit")->setText("Осень");
    QVERIFY(Redraws(*open.screens) == before);
    // A decodable picture for the same slot clears the label and fills the compositor's media.
    open.Choose(7, open.workspace.Picture("wall.png", 240, 320));
    QVERIFY(problems->text().isEmpty());
    QVERIFY(!open.screens->Compositor().Media(7).Empty());
}

void PhoneScreensWindowTest::elementMenuOffersFittingOnlyWithAHook() {
    FakeDialogs dialogs;
    // A window built on its own, without a form, is enough to ask for element menus.
    PhoneScreensWindow window(dialogs);
    // The caller owns the returned menu; reset below deletes the first menu before keeping the
    // second.
    std::unique_ptr<QMenu> menu(window.ElementMenu(7));
    QVERIFY(menu->findChild<QAction*>("ChooseItem"));
    QVERIFY(!menu->findChild<QAction*>("FitItem"));

    QList<int> fitted;
    // Only after a fit hook is set does the menu offer "FitItem"; triggering it calls the hook
    // with the menu's slot.
    window.SetFitAction([&](int slot) { fitted << slot; });
    menu.reset(window.ElementMenu(7));
    QAction* fit = menu->findChild<QAction*>("FitItem");
    QVERIFY(fit);
    QCOMPARE(fit->text(), QString("Подогнать…"));
    fit->trigger();
    QCOMPARE(fitted, QList<int>{7});
    // The spy is created after the fit item fires, so it counts only the signal sent by
    // "ChooseItem".
    QSignalSpy activated(&window, &PhoneScreensWindow::elementActivated);
    menu->findChild<QAction*>("ChooseItem")->trigger();
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated[0][0].toInt(), 7);
}

void PhoneScreensWindowTest::playsTheScreensMelody() {
    OpenWindow open;
    auto* player = new FakePlayer;
    open.screens->SetMelodyPlayer(player);
    // The Play button sits beside the view in the view's parent widget.
    QToolButton* play = open.View(psIncomingCall)->parentWidget()->findChild<QToolButton*>("Play");
    QVERIFY(play);
    // Disabled while the screen's melody slot has no file.
    QVERIFY(!play->isEnabled());
    const int melody = PhoneScreens[psIncomingCall].melody;
    open.Choose(melody, open.workspace.File("ring.mid", "MThd"));
    QVERIFY(play->isEnabled());
    play->click();
    // PlayingScreen gives the screen whose melody plays, or -1 when none does.
    QCOMPARE(open.screens->PlayingScreen(), int(psIncomingCall));
    // The player got the staged copy of the melody, not the file the dialog returned.
    QCOMPARE(player->played, QStringList{QString::fromStdString(
                                 open.form.State().CurrentFile(melody)->stagedPath)});
    // A second click on the same button stops playback.
    play->click();
    QCOMPARE(open.screens->PlayingScreen(), -1);
    // Hidden, the window stops what plays.
    play->click();
    open.screens->hide();
    QCOMPARE(open.screens->PlayingScreen(), -1);
}

void PhoneScreensWindowTest::exportsTheSheetAndTheTour() {
    OpenWindow open;
    open.Choose(7, open.workspace.Picture("wall.png", 240, 320));
    open.Choose(10, open.workspace.Picture("wait.gif"));
    ScreenCompositor& compositor = open.screens->Compositor();
    const std::vector<QString> captions = ScreenCaptions(ScreenLanguage::Russian);
    // Each export is checked at zoom 1 and at zoom 2, and both outputs scale with the zoom.
    for (int zoom : {1, 2}) {
        open.screens->SetZoom(zoom);
        QCOMPARE(open.View(psStandby)->size(), QSize(ScreenWidth, ScreenHeight) * zoom);
        const QString sheetPath = open.workspace.Media(QString("sheet%1.png").arg(zoom));
        open.dialogs.saveAnswers << sheetPath;
        Find<QPushButton>(*open.screens, "ExportScreens")->click();
        const QImage sheet(sheetPath);
        // QImage equality also compares formats, so the loaded PNG is converted first, on the
        // assumption that ScreenSheet returns RGB32.
        QCOMPARE(sheet.convertToFormat(QImage::Format_RGB32),
                 ScreenSheet(compositor, captions, zoom));

        const QString tourPath = open.workspace.Media(QString("tour%1.gif").arg(zoom));
        open.dialogs.saveAnswers << tourPath;
        // Called directly with a .gif name, the export writes the animation rather than the sheet.
        open.screens->ExportClick();
        QImageReader tour(tourPath);
        QCOMPARE(tour.format(), QByteArray("gif"));
        QCOMPARE(tour.size(), QSize(ScreenWidth, ScreenHeight) * zoom);
        // One GIF frame for each tour frame the compositor produces at this zoom.
        QCOMPARE(tour.imageCount(), int(ScreenTourFrames(compositor, zoom).size()));
        QVERIFY(Find<QLabel>(*open.screens, "ExportStatus")
                    ->text()
                    .endsWith(QDir::toNativeSeparators(tourPath)));
    }
    // The first save dialog offered two filters, matching the two kinds the error text names: PNG
    // and GIF.
    QCOMPARE(open.dialogs.saveRequests[0].filters.size(), 2);
    QVERIFY(open.dialogs.errorTexts.isEmpty());
}

void PhoneScreensWindowTest::exportErrorsWriteNothing_data() {
    // Each row gives a file name and the start of the single error that its export must raise.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown extension")
        << "screens.bmp"
        << "Экраны записываются листом PNG (.png) или анимацией GIF (.gif), а не «screens.bmp».";
    QTest::newRow("no such folder") << "none/screens.png"
                                    << "Cannot create file";
}

void PhoneScreensWindowTest::exportErrorsWriteNothing() {
    QFETCH(QString, name);
    QFETCH(QString, error);
    Workspace workspace;
    FakeDialogs dialogs;
    // A window alone, without a form, with one queued save answer.
    PhoneScreensWindow window(dialogs);
    dialogs.saveAnswers << workspace.Media(name);
    window.ExportClick();
    QCOMPARE(dialogs.errorTexts.size(), 1);
    QVERIFY2(dialogs.errorTexts[0].startsWith(error), qPrintable(dialogs.errorTexts[0]));
    QVERIFY(!QFileInfo::exists(workspace.Media(name)));
    // Hidden files are listed too, so a temporary or partial file left behind also fails the test.
    QCOMPARE(QDir(workspace.Media("")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void PhoneScreensWindowTest::speaksTheInterfacesLanguage() {
    FakeDialogs dialogs;
    PhoneScreensWindow window(dialogs);
    // The standby view, found by name, is rendered now while Russian is the language, to compare
    // against later.
    ScreenView* view = window.findChild<ScreenView*>("Screen_standby");
    const QImage russian = view->Image();
    SetLanguage(Language::English);
    // The change reaches the windows through posted events.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(window.windowTitle(), QString("Phone screens"));
    const QList<QLabel*> captions = window.findChildren<QLabel*>("Caption");
    // The first caption is the standby screen's English name, decoded as UTF-8.
    QCOMPARE(captions.first()->text(),
             QString::fromUtf8(PhoneScreens[psStandby].english.data(),
                               qsizetype(PhoneScreens[psStandby].english.size())));
    // The phone's own texts are drawn in the language too.
    QVERIFY(view->Image() != russian);
    SetLanguage(Language::Russian);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Back in Russian, the picture matches the first rendering exactly, so the drawn texts depend
    // only on the language.
    QCOMPARE(view->Image(), russian);
}

QTEST_MAIN(PhoneScreensWindowTest)
#include "PhoneScreensWindowTest.moc"
