/*
 * Fits one source picture to a theme slot. The CropView on the left chooses the part of the
 * source, and the controls on the right set the mode, size, background, format and quality. Nearly
 * every change ends in ShowPreview, which renders the current Settings through preview_ and lays
 * the result on the first phone screen that shows the slot. The constructor runs CreateControls
 * before touching any widget, sets defaults with signals blocked, then runs the handlers once by
 * hand. OK writes the fitted file under a new name in the output folder and keeps that path in
 * output_; if writing fails, the dialog stays open.
 */
#include "FitPictureDialog.h"

#include "CropView.h"
#include "ErrorBox.h"
#include "FittedFiles.h"
#include "Translations.h"
#include "UserDialogs.h"
#include "model/PhoneScreens.h"
#include "model/WorkUnit.h"
#include "picture/ScreenCompositor.h"
#include "picture/StandbyScreen.h"
#include "system/Errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The room the source is shown in at first, whole.
constexpr int SourceRoomWidth = 560;
constexpr int SourceRoomHeight = 440;

// Paths go to the fitting code as bytes in the file system's encoding, so names outside ASCII
// reach it as the system spells them.
std::string Encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The source as the dialog shows it: upright, no larger than the preview's copy.
QImage ShownPicture(const QString& path, QSize sourceSize) {
    // Auto-transform turns the image upright as the file's orientation metadata says, matching the
    // upright sourceSize the frame is measured in.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The limit keeps the source's aspect. When the reader rotates by 90°, the size it decodes to
    // applies before that rotation, so the upright limit is transposed to describe the stored
    // image.
    const QSize limited = sourceSize.scaled(FitPreview::DefaultLongestSide,
                                            FitPreview::DefaultLongestSide, Qt::KeepAspectRatio);
    // The picture is only ever shrunk; a source already within the limit is read at its own size.
    if (limited.width() < sourceSize.width())
        reader.setScaledSize(reader.transformation() & QImageIOHandler::TransformationRotate90
                                 ? limited.transposed()
                                 : limited);
    QImage image = reader.read();
    if (image.isNull()) {
        // A format libvips reads and Qt does not: the frame still works on a plain field.
        image = QImage(limited.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image.fill(Qt::lightGray);
    }
    return image;
}

// Only English gets the English screen wording; every other language shows the Russian wording.
ScreenWording WordingShown() {
    return CurrentLanguage() == Language::English ? ScreenWording::English()
                                                  : ScreenWording::Russian();
}

// The QImage built on the buffer only borrows preview.rgba, with 4 bytes per pixel in each row.
// copy() gives it pixels of its own that outlive the preview.
QImage ToQImage(const PreviewImage& preview) {
    return QImage(preview.rgba.data(), preview.width, preview.height, preview.width * 4,
                  QImage::Format_RGBA8888)
        .copy();
}

} // namespace

FitPictureDialog::FitPictureDialog(UserDialogs& dialogs, int slot, const FitSource& source,
                                   const ThemeFiles& theme, const QString& outputFolder,
                                   QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), slot_(slot), source_(source), outputFolder_(outputFolder),
      preview_(Encoded(source.path)) {
    setObjectName("FitPictureDialog");
    // The element is judged where it will be seen: on the first screen that shows it, among the
    // theme's other elements as they are chosen now.
    if (const std::vector<int> screens = ScreensOfSlot(slot); !screens.empty()) {
        phoneScreen_ = screens.front();
        screens_ = std::make_unique<ScreenCompositor>(WordingShown());
        // The slot being fitted is skipped, because ShowPreview fills its place with the fitted
        // result. Slots the theme leaves empty are skipped too.
        for (int other : ScreenSlots(phoneScreen_)) {
            if (other == slot || !theme[other])
                continue;
            try {
                screens_->SetSlotFile(other, *theme[other]);
            } catch (const PictureError&) {
                // An element that does not decode shows hatched, as an empty one does.
            }
        }
    }
    // CreateControls must come first, because everything below uses the widgets it makes.
    CreateControls();
    const QSize sourceSize(preview_.SourceWidth(), preview_.SourceHeight());
    const QImage shown = ShownPicture(source.path, sourceSize);
    crop_->SetPicture(shown, sourceSize);
    // The scale is at most 1 and shrinks when the source is larger than the 560 × 440 room. For a
    // 1120 × 440 source it is min(1, 0.5, 1) = 0.5.
    crop_->SetScale(std::min({1.0, double(SourceRoomWidth) / sourceSize.width(),
                              double(SourceRoomHeight) / sourceSize.height()}));
    // What the element most likely wants: every frame for an animation, transparency kept
    // where the source has it.
    const bool animation = SlotLayouts[slot].kind == skAnimation;
    // The blockers keep these default settings from calling handlers before the texts and mode
    // items exist. FormatChanged and ModeChanged are then run by hand, once the mode items carry
    // the data they read.
    const QSignalBlocker quiet(format_), quietClear(clear_);
    // Index 0 is JPEG, 1 is PNG and 2 is GIF, the order CreateControls adds them in; Settings maps
    // the indices the same way.
    format_->setCurrentIndex(animation ? 2 : shown.hasAlphaChannel() ? 1 : 0);
    clear_->setChecked(shown.hasAlphaChannel());
    ShowTexts();
    FormatChanged();
    ModeChanged();
    // The connection is made after ModeChanged has placed the first frame. From here on, every
    // move of the frame renders the preview again.
    connect(crop_, &CropView::frameChanged, this, &FitPictureDialog::ShowPreview);
    ShowPreview();
    // Focus goes to the source view, so the arrow keys and + and − act on the frame at once.
    crop_->setFocus();
}

FitPictureDialog::~FitPictureDialog() = default;

void FitPictureDialog::CreateControls() {
    // A slot without a target size starts at the full screen size.
    const SlotSize target = SlotTargetSize(slot_).value_or(SlotSize{ScreenWidth, ScreenHeight});

    crop_ = new CropView;
    scroll_ = new QScrollArea;
    scroll_->setObjectName("Source");
    scroll_->setWidget(crop_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setMinimumSize(SourceRoomWidth + 4, SourceRoomHeight + 4);

    zoomLabel_ = new QLabel;
    zoom_ = new QComboBox;
    zoom_->setObjectName("Zoom");
    mode_ = new QComboBox;
    mode_->setObjectName("Mode");
    modeLabel_ = new QLabel;
    backgroundButton_ = new QPushButton;
    backgroundButton_->setObjectName("Background");
    clear_ = new QCheckBox;
    clear_->setObjectName("Clear");
    sizeLabel_ = new QLabel;
    width_ = new QSpinBox;
    width_->setObjectName("Width");
    width_->setRange(1, FitMaxWidth);
    width_->setValue(target.width);
    height_ = new QSpinBox;
    height_->setObjectName("Height");
    height_->setRange(1, FitMaxHeight);
    height_->setValue(target.height);
    formatLabel_ = new QLabel;
    format_ = new QComboBox;
    format_->setObjectName("Format");
    // The constructor's default choice, FormatChanged's test for index 0 and the array in Settings
    // all rely on this order.
    format_->addItems({"JPEG", "PNG", "GIF"});
    qualityLabel_ = new QLabel;
    quality_ = new QSpinBox;
    quality_->setObjectName("Quality");
    quality_->setRange(1, 100);
    quality_->setValue(85);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(width_);
    sizeRow->addWidget(new QLabel(QStringLiteral("×")));
    sizeRow->addWidget(height_);
    sizeRow->addStretch();
    auto* backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(backgroundButton_);
    backgroundRow->addWidget(clear_);
    backgroundRow->addStretch();
    auto* form = new QFormLayout;
    form->addRow(zoomLabel_, zoom_);
    form->addRow(modeLabel_, mode_);
    form->addRow(QString(), backgroundRow);
    form->addRow(sizeLabel_, sizeRow);
    form->addRow(formatLabel_, format_);
    form->addRow(qualityLabel_, quality_);

    previewTitle_ = new QLabel;
    previewView_ = new QLabel;
    previewView_->setObjectName("Preview");
    // One label pixel stands for one phone pixel, plus 2 for the box frame, so the preview shows
    // the screen at 1:1.
    previewView_->setFixedSize(ScreenWidth + 2, ScreenHeight + 2);
    previewView_->setFrameShape(QFrame::Box);
    previewView_->setAlignment(Qt::AlignCenter);
    problem_ = new QLabel;
    problem_->setObjectName("Problem");
    problem_->setWordWrap(true);
    problem_->setMaximumWidth(ScreenWidth + 2);
    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addSpacing(8);
    right->addWidget(previewTitle_);
    right->addWidget(previewView_);
    right->addWidget(problem_);
    right->addStretch();

    hint_ = new QLabel;
    hint_->setWordWrap(true);
    auto* left = new QVBoxLayout;
    left->addWidget(scroll_, 1);
    left->addWidget(hint_);

    auto* buttons = new QDialogButtonBox;
    ok_ = buttons->addButton(QDialogButtonBox::Ok);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &FitPictureDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FitPictureDialog::reject);
    // Enter in a spin box takes its value; it does not close the dialog.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    // Every control ends in ShowPreview, either directly or through its handler. ZoomChanged is
    // the exception: it only rescales the source view.
    connect(zoom_, &QComboBox::currentIndexChanged, this, &FitPictureDialog::ZoomChanged);
    connect(mode_, &QComboBox::currentIndexChanged, this, &FitPictureDialog::ModeChanged);
    connect(width_, &QSpinBox::valueChanged, this, &FitPictureDialog::SizeChanged);
    connect(height_, &QSpinBox::valueChanged, this, &FitPictureDialog::SizeChanged);
    connect(format_, &QComboBox::currentIndexChanged, this, &FitPictureDialog::FormatChanged);
    connect(quality_, &QSpinBox::valueChanged, this, &FitPictureDialog::ShowPreview);
    connect(clear_, &QCheckBox::toggled, this, &FitPictureDialog::ShowPreview);
    connect(backgroundButton_, &QPushButton::clicked, this, &FitPictureDialog::ChooseBackground);
}

// Runs at construction and on every language change. Both combo boxes are emptied and refilled
// with translated items, so each current index is kept and restored, with signals blocked so no
// handler sees the list while it is empty.
void FitPictureDialog::ShowTexts() {
    const QString name = QString::fromLatin1(SlotNames[slot_].data());
    setWindowTitle(tr("Подогнать: %1").arg(name));
    zoomLabel_->setText(tr("Масштаб:"));
    const QSignalBlocker still(zoom_);
    // max(0, …) turns the -1 of a box that is still empty, at the first call, into the first item.
    const int zoom = std::max(0, zoom_->currentIndex());
    zoom_->clear();
    // Zoom items carry their factor, where 0 means the whole source in the room. Mode items carry
    // the FitMode as an int, which ModeChanged and Settings read instead of the index.
    zoom_->addItem(tr("Целиком"), 0.0);
    for (int percent : {25, 50, 100, 200})
        zoom_->addItem(tr("%1 %").arg(percent), percent / 100.0);
    zoom_->setCurrentIndex(zoom);
    modeLabel_->setText(tr("Как вписать:"));
    const QSignalBlocker stillMode(mode_);
    const int mode = std::max(0, mode_->currentIndex());
    mode_->clear();
    mode_->addItem(tr("Заполнить и обрезать"), int(FitMode::FillAndCrop));
    mode_->addItem(tr("Вписать целиком на фон"), int(FitMode::FitInside));
    mode_->addItem(tr("Растянуть"), int(FitMode::Stretch));
    mode_->setCurrentIndex(mode);
    backgroundButton_->setText(tr("Цвет фона…"));
    clear_->setText(tr("Прозрачный фон"));
    sizeLabel_->setText(tr("Размер:"));
    formatLabel_->setText(tr("Формат:"));
    qualityLabel_->setText(tr("Качество JPEG:"));
    previewTitle_->setText(tr("На экране телефона (1:1):"));
    hint_->setText(tr("Рамку двигают мышью и стрелками (с Shift — быстрее), размер меняют, "
                      "потянув за угол, или клавишами + и −."));
    ok_->setText(tr("Подогнать"));
    cancel_->setText(tr("Отмена"));
}

void FitPictureDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ShowTexts();
        // The phone screen's own wording is translated too, so the preview is rendered again.
        if (screens_) {
            screens_->SetWording(WordingShown());
            ShowPreview();
        }
    }
    QDialog::changeEvent(event);
}

PictureFitSettings FitPictureDialog::Settings() const {
    PictureFitSettings settings;
    settings.crop = crop_->Frame();
    settings.width = width_->value();
    settings.height = height_->value();
    settings.mode = static_cast<FitMode>(mode_->currentData().toInt());
    // A ticked clear box makes the background fully transparent with alpha 0; otherwise the chosen
    // colour is opaque.
    const int alpha = clear_->isChecked() ? 0 : 255;
    settings.background = {std::uint8_t(background_.red()), std::uint8_t(background_.green()),
                           std::uint8_t(background_.blue()), std::uint8_t(alpha)};
    // The format combo's index is mapped through the same JPEG, PNG, GIF order. max(0, …) keeps
    // the -1 of an empty box from indexing before the array.
    settings.format = std::array{FitFormat::Jpeg, FitFormat::Png,
                                 FitFormat::Gif}[std::size_t(std::max(0, format_->currentIndex()))];
    settings.quality = quality_->value();
    return settings;
}

void FitPictureDialog::ModeChanged() {
    const auto mode = static_cast<FitMode>(mode_->currentData().toInt());
    // Only FitInside lays the picture on the background, so the colour button is enabled only in
    // that mode.
    backgroundButton_->setEnabled(mode == FitMode::FitInside);
    if (mode == FitMode::FillAndCrop) {
        // The frame starts where the subject is.
        crop_->SetAspect(width_->value(), height_->value());
        crop_->SetFrame(preview_.SaliencyCrop(width_->value(), height_->value()));
    } else {
        // These keep all of the picture unless the user narrows the frame.
        crop_->SetAspect(0, 0);
        crop_->SetFrame({0, 0, preview_.SourceWidth(), preview_.SourceHeight()});
    }
    ShowPreview();
}

void FitPictureDialog::SizeChanged() {
    // Only fill-and-crop ties the frame to the target's aspect. For example, changing a 100 × 200
    // target to 100 × 100 makes the frame square around the same centre, with about the same area.
    if (static_cast<FitMode>(mode_->currentData().toInt()) == FitMode::FillAndCrop)
        crop_->SetAspect(width_->value(), height_->value());
    ShowPreview();
}

void FitPictureDialog::FormatChanged() {
    const bool jpeg = format_->currentIndex() == 0;
    quality_->setEnabled(jpeg);
    // JPEG holds no transparency: a clear picture is laid on the background.
    clear_->setEnabled(!jpeg);
    ShowPreview();
}

void FitPictureDialog::ZoomChanged() {
    const double zoom = zoom_->currentData().toDouble();
    // Zoom 0 uses the same fit-to-room scale as the constructor. ensureVisible then brings the
    // frame's centre, in view pixels, into sight with margins of half the viewport, so the frame
    // is not lost at the new zoom.
    const double whole = std::min({1.0, double(SourceRoomWidth) / preview_.SourceWidth(),
                                   double(SourceRoomHeight) / preview_.SourceHeight()});
    crop_->SetScale(zoom > 0 ? zoom : whole);
    const FitRect frame = crop_->Frame();
    scroll_->ensureVisible(int((frame.x + frame.width / 2.0) * crop_->Scale()),
                           int((frame.y + frame.height / 2.0) * crop_->Scale()),
                           scroll_->viewport()->width() / 2, scroll_->viewport()->height() / 2);
}

void FitPictureDialog::ChooseBackground() {
    const QColor chosen = dialogs_.ChooseColour(this, background_, tr("Цвет фона"));
    // An invalid colour means the user cancelled the choice. A chosen colour unticks transparency,
    // because a clear background would not show it.
    if (!chosen.isValid())
        return;
    background_ = chosen;
    clear_->setChecked(false);
    ShowPreview();
}

void FitPictureDialog::ShowPreview() {
    // The guard makes ShowPreview do nothing before the controls exist or before the source has a
    // size.
    if (!width_ || !crop_ || crop_->SourceSize().isEmpty())
        return;
    QImage fitted;
    try {
        // On a FitError, fitted stays a null image and problem_ shows the reason; the earlier
        // problem text is cleared only on success.
        fitted = ToQImage(preview_.Render(Settings()));
        problem_->clear();
    } catch (const FitError& error) {
        problem_->setText(FitErrorText(error, source_));
    }
    if (screens_) {
        // A fit that failed leaves the element's place hatched, as an empty element.
        screens_->SetSlotMedia(slot_, StillMedia(fitted));
        screen_ = screens_->Frame(phoneScreen_, 0);
    } else {
        // No screen shows the element: where the phone draws a picture, an animation in the
        // middle.
        QImage screen(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
        screen.fill(StandbyBackground);
        const SlotLayout& layout = SlotLayouts[slot_];
        // A picture slot goes at its layout position, and any other kind is centred. For example,
        // a fit 100 pixels wide starts at x = (ScreenWidth − 100) / 2.
        const QPoint place =
            layout.kind == skPicture
                ? QPoint(layout.x, layout.y)
                : QPoint((ScreenWidth - fitted.width()) / 2, (ScreenHeight - fitted.height()) / 2);
        QPainter painter(&screen);
        painter.drawImage(place, fitted);
        screen_ = screen;
    }
    previewView_->setPixmap(QPixmap::fromImage(screen_));
}

// Overrides the dialog's accept: it writes the file first and closes only if that succeeded.
// RunHandler shows any error in a box and returns, leaving written empty, so the dialog stays open
// for another try.
void FitPictureDialog::accept() {
    QString written;
    RunHandler(dialogs_, this, [&] {
        const PictureFitSettings settings = Settings();
        // The file name is chosen only when OK is pressed, from the output folder, the slot and
        // the chosen format.
        const QString path = NewFittedPath(outputFolder_, slot_, *settings.format);
        try {
            FitPicture(Encoded(source_.path), settings, Encoded(path));
        } catch (const FitError& error) {
            // The error is thrown again as KestrovaError, carrying the same sentence the preview
            // shows for it.
            throw KestrovaError(FitErrorText(error, source_).toStdString());
        }
        written = path;
    });
    if (written.isEmpty())
        return;
    // output_ holds a path only after a write has succeeded.
    output_ = written;
    QDialog::accept();
}
