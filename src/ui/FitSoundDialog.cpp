/*
 * Builds the melody-fitting dialog: the constructor decodes the source once into a waveform
 * overview, and from then on the WaveformView's marks are the cut that Settings reports, while the
 * start and end boxes only mirror and edit them. Listen and accept both go through Write, which
 * runs FitSound with the current settings: Listen writes into a temporary folder for hearing, and
 * accept writes to a new name from NewFittedPath. The player is made at first use or given through
 * SetPlayer, and the dialog owns it as a Qt child; playing_ records whether it is sounding, and
 * the listen button's text follows that flag.
 */
#include "FitSoundDialog.h"

#include "ErrorBox.h"
#include "FittedFiles.h"
#include "MelodyPlayer.h"
#include "UserDialogs.h"
#include "WaveformView.h"
#include "model/WorkUnit.h"
#include "system/Errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Columns enough for any window the waveform is drawn in.
constexpr int WaveformBuckets = 1600;

// Converts to the local 8-bit file name encoding that QFile uses, so the std::string paths handed
// to the fit functions carry the bytes the file system knows the file by.
std::string Encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Shows three decimals and steps 0.1 s per arrow press, over a range of 0 to maximum.
QDoubleSpinBox* NewSeconds(const char* name, double maximum) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(3);
    box->setSingleStep(0.1);
    box->setRange(0, maximum);
    return box;
}

} // namespace

FitSoundDialog::FitSoundDialog(UserDialogs& dialogs, int slot, const FitSource& source,
                               const QString& outputFolder, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), slot_(slot), source_(source),
      outputFolder_(outputFolder) {
    setObjectName("FitSoundDialog");
    // An unreadable source throws here, before any control is created.
    SoundOverview overview = ReadSoundOverview(Encoded(source.path), WaveformBuckets);
    const double duration = overview.duration;
    CreateControls();
    // Start and end were made with a range of 0 to 0 and can hold times only from here on.
    start_->setRange(0, duration);
    end_->setRange(0, duration);
    waveform_->SetOverview(std::move(overview));
    // The phone stops the switch-on and switch-off melodies at five seconds anyway.
    const bool switchMelody = slot == 2 || slot == 3;
    // Sets the boxes to the whole sound first; slots 2 and 3 then get narrower marks, e.g. 0 to 5
    // for a 12 s sound, while a 3 s sound keeps 0 to 3.
    MarksChanged(0, duration);
    if (switchMelody)
        waveform_->SetMarks(0, std::min(duration, SwitchMelodySeconds));
    ShowTexts();
}

// Stops the sound before the dialog goes; Qt deletes the player object afterwards as the dialog's
// child.
FitSoundDialog::~FitSoundDialog() {
    if (player_)
        player_->Stop();
}

void FitSoundDialog::CreateControls() {
    waveform_ = new WaveformView;
    start_ = NewSeconds("Start", 0);
    end_ = NewSeconds("End", 0);
    // Each fade is capped at 30 s, and nothing here keeps the fades shorter than the cut.
    fadeIn_ = NewSeconds("FadeIn", 30);
    fadeOut_ = NewSeconds("FadeOut", 30);
    normalise_ = new QCheckBox;
    normalise_->setObjectName("Normalise");
    format_ = new QComboBox;
    format_->setObjectName("Format");
    // Settings relies on this order: index 1 means AAC, and any other index means MP3.
    format_->addItems({"MP3", "AAC"});
    startLabel_ = new QLabel;
    endLabel_ = new QLabel;
    fadeInLabel_ = new QLabel;
    fadeOutLabel_ = new QLabel;
    formatLabel_ = new QLabel;
    length_ = new QLabel;
    length_->setObjectName("Length");
    listen_ = new QPushButton;
    listen_->setObjectName("Listen");
    listen_->setAutoDefault(false);
    playerStatus_ = new QLabel;
    playerStatus_->setObjectName("PlayerStatus");
    playerStatus_->setWordWrap(true);

    auto* marks = new QFormLayout;
    marks->addRow(startLabel_, start_);
    marks->addRow(endLabel_, end_);
    marks->addRow(QString(), length_);
    auto* shaping = new QFormLayout;
    shaping->addRow(fadeInLabel_, fadeIn_);
    shaping->addRow(fadeOutLabel_, fadeOut_);
    shaping->addRow(QString(), normalise_);
    auto* output = new QFormLayout;
    output->addRow(formatLabel_, format_);
    output->addRow(QString(), listen_);
    auto* settings = new QHBoxLayout;
    settings->addLayout(marks);
    settings->addSpacing(16);
    settings->addLayout(shaping);
    settings->addSpacing(16);
    settings->addLayout(output);
    settings->addStretch();

    auto* buttons = new QDialogButtonBox;
    ok_ = buttons->addButton(QDialogButtonBox::Ok);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    // No button becomes the default on focus, so pressing Enter in a seconds box starts no fit.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &FitSoundDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FitSoundDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(waveform_, 1);
    layout->addLayout(settings);
    layout->addWidget(playerStatus_);
    layout->addWidget(buttons);

    // The spin boxes feed the waveform through SetMarks, and the waveform reports back through
    // MarksChanged.
    connect(waveform_, &WaveformView::marksChanged, this, &FitSoundDialog::MarksChanged);
    // Moves the other mark along so start never passes end: typing start 4 while end is 3 sets
    // marks 4 to 4, and typing end 1 while start is 2 sets 1 to 1.
    connect(start_, &QDoubleSpinBox::valueChanged, this,
            [this](double start) { waveform_->SetMarks(start, std::max(start, end_->value())); });
    connect(end_, &QDoubleSpinBox::valueChanged, this,
            [this](double end) { waveform_->SetMarks(std::min(end, start_->value()), end); });
    connect(listen_, &QPushButton::clicked, this, &FitSoundDialog::Listen);
}

void FitSoundDialog::ShowTexts() {
    // slot_ indexes SlotNames directly, so it must be a valid slot.
    setWindowTitle(tr("Подогнать: %1").arg(QString::fromLatin1(SlotNames[slot_].data())));
    startLabel_->setText(tr("Начало, с:"));
    endLabel_->setText(tr("Конец, с:"));
    fadeInLabel_->setText(tr("Нарастание, с:"));
    fadeOutLabel_->setText(tr("Затухание, с:"));
    normalise_->setText(tr("Выровнять громкость"));
    formatLabel_->setText(tr("Формат:"));
    listen_->setText(playing_ ? tr("Остановить") : tr("Прослушать"));
    // Computed from the boxes: marks 1.5 and 4 in a 12 s sound give «Длина: 2.500 с из 12.000 с».
    length_->setText(tr("Длина: %1 с из %2 с")
                         .arg(QString::number(end_->value() - start_->value(), 'f', 3),
                              QString::number(waveform_->Duration(), 'f', 3)));
    waveform_->setToolTip(tr("Проведите мышью по звуку, чтобы отметить, что оставить; отметки "
                             "начала и конца можно тянуть."));
    ok_->setText(tr("Подогнать"));
    cancel_->setText(tr("Отмена"));
}

void FitSoundDialog::changeEvent(QEvent* event) {
    // Re-applies every text when the interface language changes while the program runs.
    if (event->type() == QEvent::LanguageChange)
        ShowTexts();
    QDialog::changeEvent(event);
}

void FitSoundDialog::MarksChanged(double start, double end) {
    // Blocking signals keeps these setValue calls from reaching the box handlers, which would call
    // SetMarks on the waveform again.
    const QSignalBlocker quietStart(start_), quietEnd(end_);
    start_->setValue(start);
    end_->setValue(end);
    ShowTexts();
}

SoundFitSettings FitSoundDialog::Settings() const {
    SoundFitSettings settings;
    settings.format = format_->currentIndex() == 1 ? FitFormat::Aac : FitFormat::Mp3;
    // The cut comes from the waveform's marks, because the boxes round the values to three
    // decimals.
    settings.start = waveform_->Start();
    settings.end = waveform_->End();
    settings.fadeIn = fadeIn_->value();
    settings.fadeOut = fadeOut_->value();
    settings.normalise = normalise_->isChecked();
    return settings;
}

// The player must not be null, since it is dereferenced. Any earlier player is stopped and deleted
// at once, and its connections go with it.
void FitSoundDialog::SetPlayer(MelodyPlayer* player) {
    if (player_)
        player_->Stop();
    delete player_;
    player_ = player;
    player_->setParent(this);
    connect(player_, &MelodyPlayer::finished, this, [this] {
        playing_ = false;
        ShowTexts();
    });
    connect(player_, &MelodyPlayer::failed, this, [this](const QString& reason) {
        playing_ = false;
        // The reason stays on screen until the next Listen clears it.
        playerStatus_->setText(tr("Не удалось воспроизвести: %1").arg(reason));
        ShowTexts();
    });
}

bool FitSoundDialog::Write(const QString& path) {
    bool written = false;
    // If the lambda throws, written stays false. A FitError is first turned into a KestrovaError
    // whose text, from FitErrorText, names the file the user chose rather than the staged copy.
    RunHandler(dialogs_, this, [&] {
        try {
            FitSound(Encoded(source_.path), Settings(), Encoded(path));
        } catch (const FitError& error) {
            throw KestrovaError(FitErrorText(error, source_).toStdString());
        }
        written = true;
    });
    return written;
}

void FitSoundDialog::Listen() {
    // Pressing while a sound plays only stops it and writes nothing.
    if (playing_) {
        player_->Stop();
        playing_ = false;
        ShowTexts();
        return;
    }
    if (!player_)
        SetPlayer(new MediaMelodyPlayer);
    playerStatus_->clear();
    // Each hearing is made anew, from the settings as they are now.
    const QString path =
        listening_.filePath(QStringLiteral("listen.%1").arg(FittedExtension(*Settings().format)));
    // The name depends only on the format, so each hearing overwrites one file; the old file is
    // removed first.
    QFile::remove(path);
    // If the write is refused, nothing plays and listened_ and playing_ stay as they were.
    if (!Write(path))
        return;
    listened_ = path;
    // The flag is set before Play; if the play fails, the failed handler resets it.
    playing_ = true;
    ShowTexts();
    player_->Play(path);
}

void FitSoundDialog::accept() {
    QString path;
    // If NewFittedPath throws, path stays empty and the dialog stays open.
    RunHandler(dialogs_, this,
               [&] { path = NewFittedPath(outputFolder_, slot_, *Settings().format); });
    // A refused write also keeps the dialog open, so the settings can be changed and OK pressed
    // again.
    if (path.isEmpty() || !Write(path))
        return;
    // output_ is set only after the file has been written.
    if (player_)
        player_->Stop();
    output_ = path;
    QDialog::accept();
}
