/*
 * Shows every slot of a theme as a row in a box for its kind, beside the colour scheme's findings,
 * a tally, and a standby screen put together from the standby slots' pictures; it also plays one
 * melody at a time. SetTheme and SetSlot pass each slot through ShowSlot, which checks a file
 * again only when its path, size or modification time differ from what was last drawn.
 * AfterSlotsChanged then rebuilds the standby screen only if a standby slot changed, and always
 * rebuilds the tally. SetScheme follows the same change rule for the scheme file. Playback lives
 * in playing_ and player_, and StopPlaying runs before a slot is checked again, before the player
 * is replaced, and when the window hides or is destroyed.
 */
#include "ThemeOverview.h"

#include "FindingTexts.h"
#include "MelodyPlayer.h"
#include "OverviewRow.h"
#include "picture/StandbyScreen.h"
#include "picture/ThemeCheck.h"
#include "theme/ColourScheme.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One box of the list: its object name, its title kept untranslated so that ShowTexts can pass it
// through tr on each language change, and the slot kind whose rows it gathers.
struct Group {
    const char* name;
    const char* title;
    SlotKind kind;
};

// This order is the boxes' order on screen and the order ScrollToFirstMissing searches in; groups_
// is indexed the same way.
constexpr std::array<Group, 3> Groups{{
    {"Melodies", QT_TRANSLATE_NOOP("ThemeOverview", "Мелодии"), skMelody},
    {"Pictures", QT_TRANSLATE_NOOP("ThemeOverview", "Картинки"), skPicture},
    {"Animations", QT_TRANSLATE_NOOP("ThemeOverview", "Анимация"), skAnimation},
}};

// A linear search of StandbySlots: true when the slot's picture takes part in the composed standby
// screen.
bool OnStandbyScreen(int slot) {
    return std::find(StandbySlots.begin(), StandbySlots.end(), slot) != StandbySlots.end();
}

} // namespace

// CreateControls must run first, because the loop and the later calls use rows_ and the labels.
// Each row gets an empty report that carries only its slot number, so it shows something before
// any theme arrives. SetScheme with an empty path checks the built-in scheme, and through
// ShowScheme it also draws the first tally.
ThemeOverview::ThemeOverview(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("ThemeOverview");
    CreateControls();
    for (int slot = 0; slot < SlotCount; ++slot) {
        slots_[slot].report.slot = slot;
        rows_[slot]->SetReport(slots_[slot].report, QImage());
    }
    // Composed from still-empty pictures, so the view has a pixmap before any slot is shown.
    ComposeStandby();
    SetScheme(QString());
    ShowTexts();
    resize(920, 720);
}

// Runs again on every language change, so each text is passed through tr here rather than once
// when the controls are made.
void ThemeOverview::ShowTexts() {
    setWindowTitle(tr("Обзор темы"));
    for (std::size_t group = 0; group < Groups.size(); ++group)
        groups_[group]->setTitle(tr(Groups[group].title));
    schemeBox_->setTitle(tr("Цветовая схема"));
    ShowScheme();
    standbyTitle_->setText(tr("Экран ожидания"));
    standbyCaption_->setText(tr("Приблизительный вид: составлен из картинок по положениям "
                                "элементов, а не нарисован самим телефоном."));
    // The player's problem is kept as a function, not a string, so that calling it again rebuilds
    // the message in the new language.
    playerStatus_->setText(playerProblem_ ? playerProblem_() : QString());
}

void ThemeOverview::changeEvent(QEvent* event) {
    // The rows put their own texts in the new language; they hear of it as children do.
    if (event->type() == QEvent::LanguageChange)
        ShowTexts();
    QWidget::changeEvent(event);
}

// Escape closes the window only when no modifier is held; any other key goes to the base class.
void ThemeOverview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Stops playback so that no row is left marked as playing; player_ is a child of this widget and
// goes with it.
ThemeOverview::~ThemeOverview() {
    StopPlaying();
}

// Builds the scrolling list of group boxes with the tally above it and the player status below,
// and puts the fixed-size standby view on the right.
void ThemeOverview::CreateControls() {
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    for (std::size_t index = 0; index < Groups.size(); ++index) {
        const Group& group = Groups[index];
        auto* box = new QGroupBox;
        box->setObjectName(group.name);
        groups_[index] = box;
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setSpacing(4);
        // All slots are walked once per group, so within each box the rows appear in slot order.
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (SlotLayouts[slot].kind != group.kind)
                continue;
            auto* row = new OverviewRow(slot, box);
            // Activating a row is passed to the owner, which chooses the file; a play click
            // toggles playback of that slot.
            connect(row, &OverviewRow::activated, this, &ThemeOverview::elementActivated);
            connect(row, &OverviewRow::playClicked, this, &ThemeOverview::TogglePlay);
            boxLayout->addWidget(row);
            rows_[slot] = row;
        }
        listLayout->addWidget(box);
    }
    // The scheme is packed like an element, so it is judged like one.
    schemeBox_ = new QGroupBox;
    schemeBox_->setObjectName("SchemeBox");
    auto* schemeLayout = new QVBoxLayout(schemeBox_);
    auto* schemeName = new QLabel(
        QString::fromLatin1(ColourSchemeFileName.data(), qsizetype(ColourSchemeFileName.size())));
    schemeName->setObjectName("ResourceName");
    schemeFacts_ = new QLabel;
    schemeFacts_->setObjectName("SchemeFacts");
    schemeFacts_->setWordWrap(true);
    // ShowScheme empties and refills this layout on every scheme or language change.
    schemeFindings_ = new QVBoxLayout;
    schemeFindings_->setSpacing(2);
    schemeLayout->addWidget(schemeName);
    schemeLayout->addWidget(schemeFacts_);
    schemeLayout->addLayout(schemeFindings_);
    listLayout->addWidget(schemeBox_);
    listLayout->addStretch();

    scroll_ = new QScrollArea;
    scroll_->setObjectName("Elements");
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(list);

    tally_ = new QLabel;
    tally_->setObjectName("Tally");
    playerStatus_ = new QLabel;
    playerStatus_->setObjectName("PlayerStatus");
    playerStatus_->setWordWrap(true);
    auto* left = new QVBoxLayout;
    left->addWidget(tally_);
    left->addWidget(scroll_, 1);
    left->addWidget(playerStatus_);

    standbyTitle_ = new QLabel;
    standbyTitle_->setObjectName("StandbyTitle");
    standbyView_ = new QLabel;
    standbyView_->setObjectName("StandbyScreen");
    standbyView_->setFrameShape(QFrame::Box);
    standbyView_->setLineWidth(1);
    // Two pixels more than the screen, for the one-pixel frame on each side, so the composed
    // picture shows at its own size.
    standbyView_->setFixedSize(ScreenWidth + 2, ScreenHeight + 2);
    standbyView_->setAlignment(Qt::AlignCenter);
    standbyCaption_ = new QLabel;
    standbyCaption_->setObjectName("StandbyCaption");
    standbyCaption_->setWordWrap(true);
    standbyCaption_->setFixedWidth(ScreenWidth + 2);
    auto* right = new QVBoxLayout;
    right->addWidget(standbyTitle_);
    right->addWidget(standbyView_);
    right->addWidget(standbyCaption_);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    // The list takes all extra width; the standby column keeps its fixed size.
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

// The standby screen and the tally are rebuilt at most once per call, not once for each changed
// slot.
void ThemeOverview::SetTheme(const OverviewSlots& theme) {
    bool standbyChanged = false;
    bool anyChanged = false;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (!ShowSlot(slot, theme[slot]))
            continue;
        // Once a standby slot has changed, the short-circuit skips further lookups.
        standbyChanged = standbyChanged || OnStandbyScreen(slot);
        anyChanged = true;
    }
    if (anyChanged)
        AfterSlotsChanged(standbyChanged);
}

void ThemeOverview::SetSlot(int slot, const OverviewSlot& given) {
    if (ShowSlot(slot, given))
        AfterSlotsChanged(OnStandbyScreen(slot));
}

// The heading and the checked file are compared separately. A changed description alone updates
// the heading but returns false, so nothing else is redrawn.
bool ThemeOverview::ShowSlot(int slot, const OverviewSlot& given) {
    ShownSlot& shown = slots_[slot];
    if (given.description != shown.description || given.resourceName != shown.resourceName ||
        !shown.drawn) {
        shown.description = given.description;
        shown.resourceName = given.resourceName;
        rows_[slot]->SetHeading(given.description, given.resourceName);
    }
    // A file changed in place counts as a new choice.
    const QFileInfo info(given.path);
    // An empty or missing path gets size -1 and a null time. A file that disappears, or reappears
    // under the same path, therefore still counts as a change. Example: the path is the same but
    // the file grew from 1200 to 1300 bytes, so the sizes differ and the file is checked again.
    const qint64 size = given.path.isEmpty() || !info.exists() ? -1 : info.size();
    const QDateTime modified = size < 0 ? QDateTime() : info.lastModified();
    if (shown.drawn && given.path == shown.path && size == shown.size && modified == shown.modified)
        return false;
    // Playback of a slot about to be checked again is stopped first, which also clears the row's
    // playing mark.
    if (slot == playing_)
        StopPlaying();
    shown.path = given.path;
    shown.size = size;
    shown.modified = modified;
    shown.drawn = true;
    // Cleared before the check, which is handed a pointer to fill it.
    shown.picture = QImage();
    shown.report = CheckElement(slot, QFile::encodeName(given.path).toStdString(), &shown.picture);
    rows_[slot]->SetReport(shown.report, shown.picture);
    // Only standby slots keep their picture for ComposeStandby; the others drop it once it has
    // been handed to the row.
    if (!OnStandbyScreen(slot))
        shown.picture = QImage();
    return true;
}

void ThemeOverview::AfterSlotsChanged(bool standbyChanged) {
    if (standbyChanged)
        ComposeStandby();
    ShowTally();
}

void ThemeOverview::SetScheme(const QString& path) {
    const QFileInfo info(path);
    const qint64 size = path.isEmpty() || !info.exists() ? -1 : info.size();
    const QDateTime modified = size < 0 ? QDateTime() : info.lastModified();
    if (scheme_.drawn && path == scheme_.path && size == scheme_.size &&
        modified == scheme_.modified)
        return;
    // drawn becomes true, so a later call with the same unchanged file returns early.
    scheme_ = {path, size, modified, true, CheckSchemeFile(QFile::encodeName(path).toStdString())};
    schemeFacts_->setToolTip(path);
    ShowScheme();
}

void ThemeOverview::ShowScheme() {
    schemeFacts_->setText(SchemeFactsText(scheme_.report));
    // Every old item and its widget are deleted before the new lines are added, so the findings
    // never pile up across calls.
    while (QLayoutItem* item = schemeFindings_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& text : SchemeFindingTexts(scheme_.report))
        schemeFindings_->addWidget(NewFindingLine(CheckGrade::Error, text, style()));
    // The scheme counts in the tally, so the tally follows each scheme change.
    ShowTally();
}

void ThemeOverview::ShowTally() {
    ThemeReport report;
    // The tally is built afresh from the stored reports each time rather than kept up to date step
    // by step.
    for (int slot = 0; slot < SlotCount; ++slot)
        report.elements[slot] = slots_[slot].report;
    report.scheme = scheme_.report;
    tally_->setText(TallyText(Tally(report)));
}

void ThemeOverview::ScrollToSlot(int slot) {
    if (slot < 0 || slot >= SlotCount)
        return;
    // Laid out now: a window just made or refilled would scroll to stale places.
    QWidget* list = scroll_->widget();
    list->layout()->activate();
    // The row's offset within the list, less the layout's spacing, leaves a gap above the row.
    // Example: a row at y=340 with spacing 6 scrolls to 334.
    scroll_->verticalScrollBar()->setValue(rows_[slot]->mapTo(list, QPoint(0, 0)).y() -
                                           list->layout()->spacing());
    rows_[slot]->setFocus(Qt::OtherFocusReason);
}

int ThemeOverview::ScrollToFirstMissing() {
    // The search follows Groups order and then slot order, which matches the list as seen, not
    // plain slot order.
    for (const Group& group : Groups)
        for (int slot = 0; slot < SlotCount; ++slot)
            if (SlotLayouts[slot].kind == group.kind && slots_[slot].report.Missing()) {
                ScrollToSlot(slot);
                return slot;
            }
    return -1;
}

void ThemeOverview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Rows animate only while the window is shown.
    for (OverviewRow* row : rows_)
        row->SetAnimating(true);
}

void ThemeOverview::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    for (OverviewRow* row : rows_)
        row->SetAnimating(false);
    StopPlaying();
}

void ThemeOverview::ComposeStandby() {
    std::array<QImage, SlotCount> pictures;
    // Only standby slots get a picture; every other entry stays a null image.
    for (int slot : StandbySlots)
        pictures[slot] = slots_[slot].picture;
    standby_ = ComposeStandbyScreen(pictures);
    standbyView_->setPixmap(QPixmap::fromImage(standby_));
}

// player must not be null, because it is dereferenced. Any earlier player is stopped and deleted,
// and the new one becomes a child of this widget.
void ThemeOverview::SetMelodyPlayer(MelodyPlayer* player) {
    StopPlaying();
    delete player_;
    player_ = player;
    player_->setParent(this);
    connect(player_, &MelodyPlayer::finished, this, &ThemeOverview::StopPlaying);
    // A failure that arrives after playback stopped is ignored. Otherwise the message captures the
    // name and reason by value, so it stays right after playing_ is reset and can be rebuilt in
    // another language.
    connect(player_, &MelodyPlayer::failed, this, [this](const QString& reason) {
        if (playing_ < 0)
            return;
        playerProblem_ = [name = slots_[playing_].resourceName, reason] {
            return tr("Не удалось воспроизвести «%1»: %2").arg(name, reason);
        };
        playerStatus_->setText(playerProblem_());
        StopPlaying();
    });
}

// Clicking the playing slot only stops it; any other slot stops the current one and starts itself.
// Example: with playing_=3, clicking 3 stops; clicking 5 stops 3 and plays 5. The default player
// is made at the first play.
void ThemeOverview::TogglePlay(int slot) {
    const bool again = slot == playing_;
    StopPlaying();
    if (again)
        return;
    if (!player_)
        SetMelodyPlayer(new MediaMelodyPlayer);
    playerProblem_ = nullptr;
    playerStatus_->clear();
    playing_ = slot;
    rows_[slot]->SetPlaying(true);
    player_->Play(slots_[slot].path);
}

// Does nothing when nothing plays. Otherwise the row's mark and playing_ are cleared before the
// player is told to stop.
void ThemeOverview::StopPlaying() {
    if (playing_ < 0)
        return;
    rows_[playing_]->SetPlaying(false);
    playing_ = -1;
    if (player_)
        player_->Stop();
}
