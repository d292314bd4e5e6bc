// «Подогнать…»: the picture and sound dialogs driven as a user drives them, the fitted file chosen
// for the slot as any file is, MIDI kept as it is, and the ways into the dialogs.

#include "TestWorkspace.h"
#include "model/PhoneScreens.h"
#include "ui/CropView.h"
#include "ui/FitPictureDialog.h"
#include "ui/FitSoundDialog.h"
#include "ui/MelodyPlayer.h"
#include "ui/SlotField.h"
#include "ui/ThemeOverview.h"
#include "ui/WaveformView.h"

#include <QAction>
#include <QAudioOutput>
#include <QDoubleSpinBox>
#include <QMediaPlayer>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

// A picture with something to see wherever the frame goes: a gradient and a red disc.
QString Photo(const Workspace& workspace, const QString& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QPoint(width * 3 / 4, height / 3), height / 6, height / 6);
    painter.end();
    image.save(workspace.Media(name));
    return workspace.Media(name);
}

// Within what a JPEG's compression moves a flat colour.
bool Near(QRgb pixel, QColor colour) {
    return std::abs(qRed(pixel) - colour.red()) < 24 &&
           std::abs(qGreen(pixel) - colour.green()) < 24 &&
           std::abs(qBlue(pixel) - colour.blue()) < 24;
}

// Seconds of a 440 Hz tone as 16-bit mono PCM WAV.
QByteArray ToneWav(double seconds) {
    const int rate = 22050;
    const int samples = int(seconds * rate);
    QByteArray data(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate)),
                                data.data() + 2 * i);
    QByteArray wav("RIFF");
    auto put32 = [&wav](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 4);
    };
    auto put16 = [&wav](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 2);
    };
    put32(36 + quint32(data.size()));
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(quint32(data.size()));
    return wav + data;
}

// One middle C held for about a second.
QByteArray Midi() {
    return QByteArray("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60"
                      "MTrk\x00\x00\x00\x0D"
                      "\x00\x90\x3C\x60\x83\x00\x80\x3C\x00\x00\xFF\x2F\x00",
                      35);
}

class FakePlayer : public MelodyPlayer {
public:
    QStringList played;
    void Play(const QString& path) override { played << path; }
    void Stop() override {}
};

QString Staged(const Workspace& workspace, const QString& name) {
    return workspace.Temp() + "/" + name;
}

} // namespace

class FitDialogTest : public QObject {
    Q_OBJECT

private slots:
    void pictureFitChoosesTheFittedFile();
    void cancelledFitChangesNothing();
    void soundFitTrimsAndChooses();
    void midiIsKeptAsItIs();
    void contextMenuOffersTheFit();
    void overviewOffersTheFitBesideWhatItMends();
    void midiPlays();
    void previewShowsTheElementOnItsScreen();
    void refusalNamesTheChosenFile();
    void cornerHandleShowsWholeAtTheEdge();
};

void FitDialogTest::pictureFitChoosesTheFittedFile() {
    Workspace workspace;
    FakeDialogs dialogs;
    dialogs.answers << Photo(workspace, "photo.png", 800, 600);
    TForm1 form(dialogs, workspace.Program());
    form.ChoosePictureClick(Find<QLineEdit>(form, "Edit7"));

    bool driven = false;
    dialogs.onModal = [&](QDialog& modal) {
        auto* dialog = qobject_cast<FitPictureDialog*>(&modal);
        QVERIFY(dialog);
        auto* crop = dialog->findChild<CropView*>();
        QCOMPARE(Find<QSpinBox>(*dialog, "Width")->value(), 240);
        QCOMPARE(Find<QSpinBox>(*dialog, "Height")->value(), 320);
        // The frame starts at the element's aspect, as high as the picture.
        const FitRect start = crop->Frame();
        QCOMPARE(start.height, 600);
        QCOMPARE(start.width, 450);
        const QImage screenBefore = dialog->Screen();
        QTest::keyClick(crop, Qt::Key_Left, Qt::ShiftModifier);
        const FitRect moved = crop->Frame();
        QVERIFY2(moved.x < start.x, qPrintable(QString::number(moved.x)));
        QCOMPARE(moved.y, start.y);
        QCOMPARE(moved.width, start.width);
        QVERIFY(dialog->Screen() != screenBefore);
        // The frame stays inside the picture however far it is pushed.
        for (int i = 0; i < 100; ++i)
            QTest::keyClick(crop, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(crop->Frame().x, 0);
        QTest::keyClick(crop, Qt::Key_Minus);
        QVERIFY(crop->Frame().width < start.width);
        dialog->accept();
        driven = true;
    };
    form.FitSlotClick(7);
    QVERIFY(driven);
    QVERIFY(dialogs.errorTexts.isEmpty());

    const QString fitted = workspace.Program() + "fitted/idle_wallpaper.jpg";
    QCOMPARE(Find<QLineEdit>(form, "Edit7")->text(), QDir::toNativeSeparators(fitted));
    QCOMPARE(QImage(fitted).size(), QSize(240, 320));
    QCOMPARE(QImage(Staged(workspace, "idle_wallpaper.jpg")).size(), QSize(240, 320));
    QVERIFY(workspace.Log().contains("\"" + fitted + "\" is choosed as idle_wallpaper\n"));
    QVERIFY(form.State().IsChosen(7));
    QVERIFY(QFileInfo::exists(workspace.Media("photo.png")));

    // A second fit never writes over the first, which may still be chosen somewhere.
    const QByteArray first = [&] {
        QFile file(fitted);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    dialogs.onModal = [](QDialog& modal) { modal.accept(); };
    form.FitSlotClick(7);
    const QString second = workspace.Program() + "fitted/idle_wallpaper-2.jpg";
    QCOMPARE(Find<QLineEdit>(form, "Edit7")->text(), QDir::toNativeSeparators(second));
    QFile kept(fitted);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), first);
    // A fit is a choice like any other: Ctrl+Z gives back the first fitted file, bytes and all.
    const QString logBefore = workspace.Log();
    Find<QAction>(form, "UndoItem")->trigger();
    QCOMPARE(Find<QLineEdit>(form, "Edit7")->text(), QDir::toNativeSeparators(fitted));
    QFile restored(Staged(workspace, "idle_wallpaper.jpg"));
    QVERIFY(restored.open(QIODevice::ReadOnly));
    QCOMPARE(restored.readAll(), first);
    QCOMPARE(workspace.Log(), logBefore);
}

void FitDialogTest::cancelledFitChangesNothing() {
    Workspace workspace;
    FakeDialogs dialogs;
    dialogs.answers << Photo(workspace, "icon.png", 100, 100);
    TForm1 form(dialogs, workspace.Program());
    form.ChoosePictureClick(Find<QLineEdit>(form, "Edit15"));
    const QString field = Find<QLineEdit>(form, "Edit15")->text();
    const QString log = workspace.Log();
    dialogs.onModal = [](QDialog& modal) {
        QTest::keyClick(modal.findChild<CropView*>(), Qt::Key_Right);
        modal.reject();
    };
    form.FitSlotClick(15);
    QCOMPARE(dialogs.modalRuns, 1);
    QCOMPARE(Find<QLineEdit>(form, "Edit15")->text(), field);
    QCOMPARE(workspace.Log(), log);
    QVERIFY(QDir(workspace.Program() + "fitted").isEmpty());
}

void FitDialogTest::soundFitTrimsAndChooses() {
    Workspace workspace;
    FakeDialogs dialogs;
    dialogs.answers << workspace.File("song.wav", ToneWav(8));
    TForm1 form(dialogs, workspace.Program());
    form.ChooseMelodyClick(Find<QLineEdit>(form, "Edit2"));

    bool driven = false;
    dialogs.onModal = [&](QDialog& modal) {
        auto* dialog = qobject_cast<FitSoundDialog*>(&modal);
        QVERIFY(dialog);
        auto* waveform = dialog->findChild<WaveformView*>();
        QVERIFY(std::abs(waveform->Duration() - 8) < 0.01);
        // The switch-on melody starts cut to five seconds.
        QCOMPARE(Find<QDoubleSpinBox>(*dialog, "End")->value(), SwitchMelodySeconds);
        // A drag across the waveform marks a new part; the spin boxes follow it.
        const int y = waveform->height() / 2;
        QTest::mousePress(waveform, Qt::LeftButton, {}, QPoint(waveform->width() / 8, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(waveform->width() / 2, y),
                         waveform->mapToGlobal(QPointF(waveform->width() / 2, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(waveform, &move);
        QTest::mouseRelease(waveform, Qt::LeftButton, {}, QPoint(waveform->width() / 2, y));
        const double start = Find<QDoubleSpinBox>(*dialog, "Start")->value();
        const double end = Find<QDoubleSpinBox>(*dialog, "End")->value();
        QVERIFY2(std::abs(start - 1) < 0.05 && std::abs(end - 4) < 0.05,
                 qPrintable(QString("%1 %2").arg(start).arg(end)));
        Find<QDoubleSpinBox>(*dialog, "Start")->setValue(0.5);
        QCOMPARE(waveform->Start(), 0.5);
        // What is heard is what OK writes, made from the settings as they are.
        auto* player = new FakePlayer;
        dialog->SetPlayer(player);
        QTest::mouseClick(Find<QAbstractButton>(*dialog, "Listen"), Qt::LeftButton);
        QCOMPARE(player->played.size(), 1);
        QVERIFY(QFileInfo(player->played[0]).size() > 0);
        dialog->accept();
        driven = true;
    };
    form.FitSlotClick(2);
    QVERIFY(driven);
    QVERIFY2(dialogs.errorTexts.isEmpty(), qPrintable(dialogs.errorTexts.join("\n")));
    const QString fitted = workspace.Program() + "fitted/switch_on_melody.mp3";
    QCOMPARE(Find<QLineEdit>(form, "Edit2")->text(), QDir::toNativeSeparators(fitted));
    QFile staged(Staged(workspace, "switch_on_melody.mp3"));
    QVERIFY(staged.open(QIODevice::ReadOnly));
    const QByteArray head = staged.read(3);
    QVERIFY(head == "ID3" || (quint8(head[0]) == 0xFF && (quint8(head[1]) & 0xE0) == 0xE0));
    QVERIFY(QFileInfo::exists(workspace.Media("song.wav")));
}

void FitDialogTest::midiIsKeptAsItIs() {
    Workspace workspace;
    FakeDialogs dialogs;
    dialogs.answers << workspace.File("ring.mid", Midi());
    TForm1 form(dialogs, workspace.Program());
    form.ChooseMelodyClick(Find<QLineEdit>(form, "Edit0"));
    form.FitSlotClick(0);
    QCOMPARE(dialogs.modalRuns, 0);
    QVERIFY(dialogs.errorTexts.isEmpty());
    QCOMPARE(dialogs.messageTexts.size(), 1);
    QVERIFY(dialogs.messageTexts[0].contains("MIDI"));
}

void FitDialogTest::contextMenuOffersTheFit() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    auto* field = Find<SlotField>(form, "Edit31");
    auto fitItem = [&] {
        QMenu* menu = field->CreateContextMenu();
        menu->deleteLater();
        return menu->findChild<QAction*>("FitAction");
    };
    // Nothing chosen, nothing to fit.
    QVERIFY(!fitItem()->isEnabled());
    dialogs.answers << Photo(workspace, "thumb.png", 120, 160);
    form.ChoosePictureClick(field);
    QAction* fit = fitItem();
    QVERIFY(fit->isEnabled());
    dialogs.onModal = [](QDialog& modal) { QVERIFY(qobject_cast<FitPictureDialog*>(&modal)); };
    fit->trigger();
    QCOMPARE(dialogs.modalRuns, 1);
}

void FitDialogTest::overviewOffersTheFitBesideWhatItMends() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    dialogs.answers << Photo(workspace, "wide.png", 300, 200) << workspace.Picture("on.gif");
    form.ChoosePictureClick(Find<QLineEdit>(form, "Edit6")); // past the screen's right edge
    form.ChoosePictureClick(Find<QLineEdit>(form, "Edit4")); // an animation of one frame
    form.OverviewClick();
    ThemeOverview* overview = form.Overview();
    QWidget* bar = overview->findChild<QWidget*>("Element6");
    QWidget* animation = overview->findChild<QWidget*>("Element4");
    QCOMPARE(Find<QLabel>(*bar, "TargetSize")->text(),
             QString("Размер элемента на экране: 212 × 52"));
    QVERIFY(!animation->findChild<QToolButton*>("Fit"));
    QList<QToolButton*> buttons = bar->findChildren<QToolButton*>("Fit");
    QCOMPARE(buttons.size(), 1);
    dialogs.onModal = [](QDialog& modal) { modal.accept(); };
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QTRY_COMPARE(dialogs.modalRuns, 1);
    // The fitted bar is the element's size, and the overview has nothing left to say of it.
    QCOMPARE(overview->Report(6).facts.width, 212);
    QVERIFY(overview->Report(6).findings.empty());
    overview->close();
}

void FitDialogTest::midiPlays() {
    // Where Debian puts GStreamer's fluidsynth decoder and the General MIDI soundfont it loads.
    const bool decoder = !QDir("/usr/lib/x86_64-linux-gnu/gstreamer-1.0")
                              .entryList({"libgstfluidsynthmidi.so"})
                              .isEmpty() ||
                         !QDir("/usr/lib/aarch64-linux-gnu/gstreamer-1.0")
                              .entryList({"libgstfluidsynthmidi.so"})
                              .isEmpty();
    const bool soundfont = QFileInfo::exists("/usr/share/sounds/sf2/default-GM.sf2") ||
                           QFileInfo::exists("/usr/share/sounds/sf3/default-GM.sf3");
    if (!decoder || !soundfont)
        QSKIP("GStreamer's MIDI decoder or a General MIDI soundfont is not installed "
              "(gstreamer1.0-plugins-bad, fluid-soundfont-gm)");
    Workspace workspace;
    const QString midi = workspace.File("ring.mid", Midi());
    QMediaPlayer player;
    QAudioOutput audio;
    player.setAudioOutput(&audio);
    QString failure;
    connect(&player, &QMediaPlayer::errorOccurred, this,
            [&](QMediaPlayer::Error, const QString& reason) { failure = reason; });
    player.setSource(QUrl::fromLocalFile(midi));
    player.play();
    // Playing means the decoder made sound of it: the position moves.
    // Without a sound device GStreamer plays into a sink that discards it, at the same pace.
    QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0 || !failure.isEmpty(), 10000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(player.playbackState(), QMediaPlayer::PlayingState);
    player.stop();
}

void FitDialogTest::previewShowsTheElementOnItsScreen() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    // The progress bar's screen, with a red bar to fit: the preview draws the screen's other
    // elements as chosen and the bar at its place on it.
    QImage bar(424, 104, QImage::Format_RGB32);
    bar.fill(Qt::red);
    bar.save(workspace.Media("bar.png"));
    dialogs.answers << workspace.Media("bar.png");
    form.ChoosePictureClick(Find<QLineEdit>(form, "Edit6"));
    const std::vector<ScreenLayer> layers = ScreenLayers(psProgress);
    const auto layer = std::find_if(layers.begin(), layers.end(),
                                    [](const ScreenLayer& each) { return each.slot == 6; });
    QVERIFY(layer != layers.end());
    // Another element of that screen, chosen in blue.
    const auto other = std::find_if(layers.begin(), layers.end(), [](const ScreenLayer& each) {
        return each.kind == LayerKind::Element && each.slot != 6;
    });
    QVERIFY(other != layers.end());
    QImage blue(other->rect.width, other->rect.height, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.save(workspace.Media("under.png"));
    dialogs.answers << workspace.Media("under.png");
    form.ChoosePictureClick(Find<QLineEdit>(form, QString("Edit%1").arg(other->slot)));

    bool driven = false;
    dialogs.onModal = [&](QDialog& modal) {
        auto* dialog = qobject_cast<FitPictureDialog*>(&modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->PhoneScreen(), int(psProgress));
        const QImage screen = dialog->Screen();
        QCOMPARE(screen.size(), QSize(ScreenWidth, ScreenHeight));
        const ScreenRect place = layer->rect;
        // Fitted to 212 x 52, the bar covers its place from corner to corner, and no more.
        for (QPoint at : {QPoint(place.x, place.y), QPoint(place.x + 211, place.y + 51),
                          QPoint(place.x + 106, place.y + 26)})
            QVERIFY2(Near(screen.pixel(at), Qt::red),
                     qPrintable(QString::number(screen.pixel(at), 16)));
        QVERIFY(!Near(screen.pixel(place.x + 106, place.y + 52), Qt::red));
        // The other element is on the screen too, where it shows beside the bar.
        bool blueShows = false;
        for (int y = 0; y < ScreenHeight && !blueShows; ++y)
            for (int x = 0; x < ScreenWidth && !blueShows; ++x)
                blueShows = !place.Contains(x, y) && Near(screen.pixel(x, y), Qt::blue);
        QVERIFY(blueShows);
        driven = true;
    };
    form.FitSlotClick(6);
    QVERIFY(driven);
    QCOMPARE(dialogs.errorTexts, QStringList());
}

void FitDialogTest::refusalNamesTheChosenFile() {
    Workspace workspace;
    FakeDialogs dialogs;
    TForm1 form(dialogs, workspace.Program());
    const QString notes = workspace.File("notes.png", "these are notes, not a picture");
    dialogs.answers << notes;
    // The preview cannot show it either, and says so.
    DoubleClick(Find(form, "Edit7"));
    QString message;
    try {
        form.FitSlotClick(7);
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    }
    QCOMPARE(dialogs.modalRuns, 0);
    // The fit reads the staged copy, but the user knows the file by the name they chose.
    QCOMPARE(message, QString("«%1» — не картинка, которую можно подогнать.")
                          .arg(QDir::toNativeSeparators(notes)));
}

void FitDialogTest::cornerHandleShowsWholeAtTheEdge() {
    CropView view;
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    view.SetPicture(picture, picture.size());
    view.SetScale(1);
    view.SetFrame({0, 0, 100, 80});
    const QImage shown = view.grab().toImage();
    // The handle is a white square of 10 pixels a side, framed in black: all of it shows when
    // the frame reaches the view's corner.
    int white = 0;
    for (int y = shown.height() - 12; y < shown.height(); ++y)
        for (int x = shown.width() - 12; x < shown.width(); ++x)
            white += QColor(shown.pixel(x, y)) == Qt::white;
    QVERIFY2(white >= 8 * 8, qPrintable(QString::number(white)));
}

QTEST_MAIN(FitDialogTest)
#include "FitDialogTest.moc"
