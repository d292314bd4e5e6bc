/*
 * Builds one row of the theme overview for a slot: a thumbnail cell on the left and a text column
 * on the right. The cell shows a still picture, a running QMovie for multi-frame animations, or a
 * play button for melodies. SetHeading stores the description. SetReport copies the report,
 * recolours the row when the file is missing, rebuilds the thumbnail and then every translated
 * text through ShowTexts, which changeEvent runs again when the language changes. The row emits
 * activated on double-click or Enter, playClicked from its play button, and fitClicked from a
 * single fit button placed on the first finding that fitting mends.
 */
#include "OverviewRow.h"

#include "FindingTexts.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Scales into the ThumbnailCell square keeping the aspect ratio, so 480×240 becomes 120×60;
// expandedTo keeps each side at least 1, so a 1000×1 strip gives 120×1 rather than 120×0.
QSize FitCell(QSize size) {
    return size.scaled(ThumbnailCell, ThumbnailCell, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Both sides up to and including ThumbnailCell fit, so 120×120 shows as is while 120×121 is
// scaled.
bool FitsCell(QSize size) {
    return size.width() <= ThumbnailCell && size.height() <= ThumbnailCell;
}

} // namespace

// The closing return covers a grade value outside the listed cases.
QStyle::StandardPixmap GradeIcon(CheckGrade grade) {
    switch (grade) {
    case CheckGrade::Error:
        return QStyle::SP_MessageBoxCritical;
    case CheckGrade::Warning:
        return QStyle::SP_MessageBoxWarning;
    case CheckGrade::Note:
        return QStyle::SP_MessageBoxInformation;
    }
    return QStyle::SP_MessageBoxInformation;
}

// The returned widget has no parent until the caller adds it to a layout. ShowFindings casts its
// layout to QHBoxLayout to append a fit button, so this layout must stay horizontal. The grade
// property and object names let style sheets tell the lines apart.
QWidget* NewFindingLine(CheckGrade grade, const QString& text, const QStyle* style) {
    const int iconSize = style->pixelMetric(QStyle::PM_SmallIconSize);
    auto* line = new QWidget;
    line->setObjectName("Finding");
    line->setProperty("grade", GradeName(grade));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setObjectName("GradeIcon");
    icon->setPixmap(style->standardIcon(GradeIcon(grade)).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* sentence = new QLabel(text);
    sentence->setObjectName("FindingText");
    sentence->setWordWrap(true);
    layout->addWidget(icon);
    // The sentence takes all spare width, so the icon stays at its small size and long text wraps.
    layout->addWidget(sentence, 1);
    return line;
}

// Six codes answer true and five false; a value outside the listed cases also gives false.
bool FitMends(FindingCode code) {
    switch (code) {
    case FindingCode::NotAPicture:
    case FindingCode::PictureTooLarge:
    case FindingCode::NotAMelody:
    case FindingCode::ExtensionMismatch:
    case FindingCode::BeyondScreen:
    case FindingCode::WallpaperSize:
        return true;
    case FindingCode::Unreadable:
    case FindingCode::NotAFile:
    case FindingCode::EmptyFile:
    case FindingCode::DamagedPicture:
    case FindingCode::SingleFrame:
        return false;
    }
    return false;
}

// slot indexes SlotLayouts and SlotTargetSize, so it must be a valid slot number. StrongFocus lets
// the row take keyboard focus, so Enter can activate it.
OverviewRow::OverviewRow(int slot, QWidget* parent) : QFrame(parent), slot_(slot) {
    setObjectName(QStringLiteral("Element%1").arg(slot));
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);

    auto* cell = new QVBoxLayout;
    cell->setSpacing(2);
    thumbnail_ = new QLabel;
    thumbnail_->setObjectName("Thumbnail");
    const bool melody = SlotLayouts[slot].kind == skMelody;
    // A melody's cell holds only its play button.
    const int cellHeight = melody ? 56 : ThumbnailCell;
    thumbnail_->setFixedSize(ThumbnailCell, cellHeight);
    thumbnail_->setAlignment(Qt::AlignCenter);
    thumbnail_->setFrameShape(QFrame::Box);
    cell->addWidget(thumbnail_);
    if (melody) {
        play_ = new QToolButton(thumbnail_);
        play_->setObjectName("Play");
        play_->setIconSize(QSize(32, 32));
        play_->setAutoRaise(true);
        // Centres the 48×48 button in the cell: with a 120×56 cell it sits at x = 60 − 24 = 36 and
        // y = 28 − 24 = 4.
        play_->setGeometry(ThumbnailCell / 2 - 24, cellHeight / 2 - 24, 48, 48);
        connect(play_, &QToolButton::clicked, this, [this] { emit playClicked(slot_); });
        // Sets the initial play icon and tooltip; this only works because play_ is already
        // assigned.
        SetPlaying(false);
    }
    scaledMark_ = new QLabel;
    scaledMark_->setObjectName("ScaledMark");
    scaledMark_->setAlignment(Qt::AlignCenter);
    scaledMark_->setVisible(false);
    cell->addWidget(scaledMark_);
    cell->addStretch();

    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    title_ = new QLabel;
    title_->setObjectName("Description");
    title_->setWordWrap(true);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    resourceName_ = new QLabel;
    resourceName_->setObjectName("ResourceName");
    resourceName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // targetSize_ exists only when the slot has a target size; ShowTexts tests the same condition
    // before writing to it, so the two checks must agree.
    if (SlotTargetSize(slot)) {
        targetSize_ = new QLabel;
        targetSize_->setObjectName("TargetSize");
    }
    facts_ = new QLabel;
    facts_->setObjectName("Facts");
    facts_->setWordWrap(true);
    findings_ = new QVBoxLayout;
    findings_->setSpacing(2);
    text->addWidget(title_);
    text->addWidget(resourceName_);
    if (targetSize_)
        text->addWidget(targetSize_);
    text->addWidget(facts_);
    text->addLayout(findings_);
    text->addStretch();

    auto* row = new QHBoxLayout(this);
    row->addLayout(cell);
    row->addLayout(text, 1);
    // Runs after facts_ exists, so the bold font takes effect; a new row looks missing until
    // SetReport says otherwise.
    MarkMissing(true);
}

OverviewRow::~OverviewRow() = default;

// The description is kept so ShowTexts can redraw the title, or its placeholder for an empty
// description, in the current language.
void OverviewRow::SetHeading(const QString& description, const QString& resourceName) {
    description_ = description;
    resourceName_->setText(resourceName);
    title_->setText(description.isEmpty() ? tr("(без описания)") : description);
}

// The thumbnail is built before the texts because ShowTexts reads scaled_ and pictureSize_. The
// play button is enabled only for a present file without errors, and any playing state is reset.
void OverviewRow::SetReport(const ElementReport& report, const QImage& picture) {
    report_ = report;
    MarkMissing(report.Missing());
    facts_->setToolTip(QFile::decodeName(QByteArray::fromStdString(report.path)));
    ShowThumbnail(report, picture);
    ShowTexts();
    if (play_) {
        play_->setEnabled(!report.Missing() && !report.HasError());
        SetPlaying(false);
    }
}

// Rebuilds every translated text from stored state alone, so it can run again at any time; this
// also recreates all the finding widgets.
void OverviewRow::ShowTexts() {
    title_->setText(description_.isEmpty() ? tr("(без описания)") : description_);
    facts_->setText(FactsText(report_));
    if (const std::optional<SlotSize> size = SlotTargetSize(slot_))
        targetSize_->setText(
            tr("Размер элемента на экране: %1 × %2").arg(size->width).arg(size->height));
    ShowFindings(report_);
    scaledMark_->setText(tr("уменьшено"));
    thumbnail_->setToolTip(scaled_ ? tr("Показано уменьшенным: настоящий размер %1 × %2")
                                         .arg(pictureSize_.width())
                                         .arg(pictureSize_.height())
                                   : QString());
    if (play_)
        play_->setToolTip(playing_ ? tr("Остановить") : tr("Прослушать"));
}

void OverviewRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        ShowTexts();
    QFrame::changeEvent(event);
}

// Does nothing on rows without a play button; the playing property lets style sheets mark the
// active button.
void OverviewRow::SetPlaying(bool playing) {
    if (!play_)
        return;
    playing_ = playing;
    play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    play_->setToolTip(playing ? tr("Остановить") : tr("Прослушать"));
    play_->setProperty("playing", playing);
}

// The flag is kept even without a movie, so a later ShowThumbnail knows whether to start its movie
// or hold it on the first frame. Pausing keeps the current frame on screen.
void OverviewRow::SetAnimating(bool animating) {
    animating_ = animating;
    if (!movie_)
        return;
    if (animating)
        movie_->start();
    else
        movie_->setPaused(true);
}

void OverviewRow::ShowThumbnail(const ElementReport& report, const QImage& picture) {
    // The label lets go of the movie before the movie is destroyed, so it never holds a deleted
    // QMovie.
    thumbnail_->setMovie(nullptr);
    movie_.reset();
    thumbnail_->clear();
    scaled_ = false;
    if (!picture.isNull()) {
        scaled_ = !FitsCell(picture.size());
        // A movie is made only for animation slots with more than one frame, reading the file
        // again from report.path.
        if (SlotLayouts[report.slot].kind == skAnimation && report.facts.frames > 1)
            movie_ = std::make_unique<QMovie>(QString::fromStdString(report.path));
        if (movie_ && movie_->isValid()) {
            // A 240×320 animation plays at 90×120.
            if (scaled_)
                movie_->setScaledSize(FitCell(picture.size()));
            thumbnail_->setMovie(movie_.get());
            if (animating_)
                movie_->start();
            else
                movie_->jumpToFrame(0);
        } else {
            // An invalid movie falls back to the still first frame.
            movie_.reset();
            // IgnoreAspectRatio is enough here because FitCell has already kept the ratio.
            thumbnail_->setPixmap(QPixmap::fromImage(
                scaled_ ? picture.scaled(FitCell(picture.size()), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation)
                        : picture));
        }
    }
    scaledMark_->setVisible(scaled_);
    // Recorded even for a null picture; the tooltip uses it only when scaled_ is set.
    pictureSize_ = picture.size();
}

void OverviewRow::ShowFindings(const ElementReport& report) {
    // Empties the layout and deletes each old line with its fit button before the report's
    // findings are added again.
    while (QLayoutItem* item = findings_->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    bool fitOffered = false;
    for (const Finding& finding : report.findings) {
        QWidget* line =
            NewFindingLine(GradeOf(finding.code), FindingText(report, finding), style());
        // One button is enough: a fit mends every such finding at once.
        if (FitMends(finding.code) && !fitOffered) {
            fitOffered = true;
            auto* fit = new QToolButton;
            fit->setObjectName("Fit");
            fit->setText(tr("Подогнать…"));
            fit->setToolTip(tr("Подогнать файл к элементу: размер, формат, расширение."));
            // Once the click is over: the fitted file redraws the findings, this button too.
            connect(fit, &QToolButton::clicked, this,
                    [this] { QTimer::singleShot(0, this, [this] { emit fitClicked(slot_); }); });
            // The cast relies on NewFindingLine giving every line a QHBoxLayout.
            static_cast<QHBoxLayout*>(line->layout())->addWidget(fit, 0, Qt::AlignTop);
        }
        findings_->addWidget(line);
    }
}

// Starts from the application palette each time, so clearing the mark restores the default
// colours; a missing file gets a pale red background and dark red text. facts_ is tested because
// the font is applied only once that label exists.
void OverviewRow::MarkMissing(bool missing) {
    setProperty("missing", missing);
    QPalette colours = QApplication::palette(this);
    if (missing) {
        colours.setColor(QPalette::Window, QColor(255, 228, 225));
        colours.setColor(QPalette::WindowText, QColor(140, 0, 0));
    }
    setPalette(colours);
    QFont font = facts_ ? facts_->font() : QFont();
    font.setBold(missing);
    if (facts_)
        facts_->setFont(font);
}

void OverviewRow::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler runs first, then activated is emitted with this row's slot.
    QFrame::mouseDoubleClickEvent(event);
    emit activated(slot_);
}

void OverviewRow::keyPressEvent(QKeyEvent* event) {
    // Return and keypad Enter both activate the row and consume the key; other keys go to QFrame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit activated(slot_);
        return;
    }
    QFrame::keyPressEvent(event);
}

void OverviewRow::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // A 2-pixel box shows which row has focus; focusOutEvent restores the styled panel at width 1.
    setFrameShape(QFrame::Box);
    setLineWidth(2);
}

void OverviewRow::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    setFrameShape(QFrame::StyledPanel);
    setLineWidth(1);
}
