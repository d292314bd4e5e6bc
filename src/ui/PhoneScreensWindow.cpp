/*
 * Shows every phone screen the compositor renders from the theme's slot files, in a grid whose
 * column count follows the viewport width and zoom. ShowDocument and ShowSlot pass staged file
 * paths through TakeSlot, which remembers decode failures per slot and keeps melody paths apart,
 * and Redraw repaints the screens that changed. A single-shot precise timer, driven by a clock
 * started on first show, moves each animated screen on when its next frame begins. Hiding stops
 * the timer and any melody. Views report hover, double-click and menu requests back by slot, and
 * export writes a PNG sheet or GIF tour.
 */
#include "PhoneScreensWindow.h"

#include "ErrorBox.h"
#include "MelodyPlayer.h"
#include "ScreenView.h"
#include "Translations.h"
#include "UserDialogs.h"
#include "picture/ScreenExport.h"
#include "system/Errors.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

// Used for the grid's spacing and margins, the column arithmetic in Reflow and the initial window
// width, so these agree.
constexpr int CellSpacing = 12;

// The phone's own texts and the screens' names are data of the screens' table, in both
// languages; the window shows those of the language it speaks.
ScreenWording WordingShown() {
    // Every language other than English gets the Russian wording.
    return CurrentLanguage() == Language::English ? ScreenWording::English()
                                                  : ScreenWording::Russian();
}

std::vector<QString> CaptionsShown() {
    return ScreenCaptions(CurrentLanguage() == Language::English ? ScreenLanguage::English
                                                                 : ScreenLanguage::Russian);
}

QString SlotName(int slot) {
    // The explicit length means SlotNames entries need no terminator.
    return QString::fromLatin1(SlotNames[slot].data(), qsizetype(SlotNames[slot].size()));
}

std::string StagedPath(const ThemeDocument& document, int slot) {
    const SlotFile* file = document.CurrentFile(slot);
    // An empty path stands for a slot with no current file.
    return file ? file->stagedPath : std::string();
}

} // namespace

PhoneScreensWindow::PhoneScreensWindow(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), compositor_(WordingShown()) {
    setObjectName("PhoneScreens");
    timer_ = new QTimer(this);
    // Single-shot because Animate arms it again with each new wait; the precise type keeps frame
    // changes from being delayed.
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &PhoneScreensWindow::Animate);
    CreateControls();
    // Each screen shows its frame at time 0 until the clock starts on first show.
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        ShowFrame(screen, 0);
    ShowTexts();
    ShowPlayButtons();
    // Six screens across where the desktop has room, as the exported sheet lays them out.
    const QSize room = screen()->availableGeometry().size() * 9 / 10;
    // Room for six cells with their spacing plus 60 pixels, capped at nine tenths of the available
    // desktop size; the height is at most 800.
    resize(std::min(6 * (ScreenWidth + CellSpacing) + 60, room.width()),
           std::min(800, room.height()));
}

PhoneScreensWindow::~PhoneScreensWindow() {
    StopPlaying();
}

void PhoneScreensWindow::CreateControls() {
    actualSize_ = new QRadioButton;
    actualSize_->setObjectName("ActualSize");
    actualSize_->setChecked(true);
    doubleSize_ = new QRadioButton;
    doubleSize_->setObjectName("DoubleSize");
    // Both buttons emit toggled on a switch; only the one turning on calls SetZoom.
    connect(actualSize_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SetZoom(1);
    });
    connect(doubleSize_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SetZoom(2);
    });
    export_ = new QPushButton;
    export_->setObjectName("ExportScreens");
    connect(export_, &QPushButton::clicked, this, [this] { ExportClick(); });
    auto* bar = new QHBoxLayout;
    bar->addWidget(actualSize_);
    bar->addWidget(doubleSize_);
    bar->addStretch();
    bar->addWidget(export_);

    note_ = new QLabel;
    note_->setObjectName("Note");
    note_->setWordWrap(true);

    auto* sheet = new QWidget;
    sheet->setObjectName("Screens");
    grid_ = new QGridLayout(sheet);
    grid_->setSpacing(CellSpacing);
    grid_->setContentsMargins(CellSpacing, CellSpacing, CellSpacing, CellSpacing);
    grid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid_->setSizeConstraint(QLayout::SetMinAndMaxSize);
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        Cell& cell = cells_[screen];
        const std::string_view key = PhoneScreens[screen].key;
        cell.box = new QWidget;
        cell.box->setFixedWidth(ScreenWidth);
        auto* boxLayout = new QVBoxLayout(cell.box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(2);
        cell.view = new ScreenView;
        cell.view->setObjectName(QStringLiteral("Screen_%1")
                                     .arg(QString::fromLatin1(key.data(), qsizetype(key.size()))));
        cell.view->hovered = [this, screen](QPoint point) { Hover(screen, point); };
        cell.view->doubleClicked = [this, screen](QPoint point) {
            // SlotAt gives a negative value where no slot is drawn, and such points are ignored
            // here and in the menu.
            const int slot = compositor_.SlotAt(screen, point.x(), point.y());
            if (slot >= 0)
                emit elementActivated(slot);
        };
        cell.view->menuAsked = [this, screen](QPoint point, QPoint globalPos) {
            const int slot = compositor_.SlotAt(screen, point.x(), point.y());
            if (slot < 0)
                return;
            QMenu* menu = ElementMenu(slot);
            // The menu pops up without blocking, so it deletes itself when closed.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(globalPos);
        };
        cell.caption = new QLabel;
        cell.caption->setObjectName("Caption");
        cell.caption->setWordWrap(true);
        cell.caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        auto* captionRow = new QHBoxLayout;
        captionRow->addWidget(cell.caption, 1);
        if (PhoneScreens[screen].melody >= 0) {
            cell.play = new QToolButton;
            cell.play->setObjectName("Play");
            cell.play->setAutoRaise(true);
            connect(cell.play, &QToolButton::clicked, this, [this, screen] { TogglePlay(screen); });
            captionRow->addWidget(cell.play, 0, Qt::AlignTop);
        }
        // The caption gives up 28 pixels to the play button so the box keeps the screen's width;
        // SetZoom repeats the same arithmetic.
        cell.caption->setFixedWidth(ScreenWidth - (cell.play ? 28 : 0));
        boxLayout->addWidget(cell.view);
        boxLayout->addLayout(captionRow);
        boxLayout->addStretch();
    }
    scroll_ = new QScrollArea;
    scroll_->setObjectName("ScreensArea");
    scroll_->setWidget(sheet);
    scroll_->setWidgetResizable(true);
    // Viewport resizes reach eventFilter, which reflows the grid.
    scroll_->viewport()->installEventFilter(this);

    hover_ = new QLabel;
    hover_->setObjectName("HoverText");
    hover_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problems_ = new QLabel;
    problems_->setObjectName("Problems");
    problems_->setWordWrap(true);
    // Stays hidden until ShowFailures has a failure to list.
    problems_->hide();
    status_ = new QLabel;
    status_->setObjectName("ExportStatus");
    status_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(note_);
    layout->addWidget(scroll_, 1);
    layout->addWidget(problems_);
    layout->addWidget(hover_);
    layout->addWidget(status_);
    // Before the window is shown the viewport may be narrow; the one-column minimum in Reflow
    // covers that, and later resizes correct it.
    Reflow();
}

void PhoneScreensWindow::ShowTexts() {
    setWindowTitle(tr("Экраны телефона"));
    actualSize_->setText(tr("1:1"));
    doubleSize_->setText(tr("2×"));
    export_->setText(tr("Экспорт экранов…"));
    note_->setText(tr("Тексты, значки и часы телефона нарисованы условно, и их цвета "
                      "приблизительны: тема задаёт только картинки, анимации и мелодии. "
                      "Двойной щелчок по элементу выбирает для него файл."));
    // Captions are indexed by screen number, one for each of the PhoneScreenCount cells.
    const std::vector<QString> captions = CaptionsShown();
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        cells_[screen].caption->setText(captions[screen]);
    ShowPlayButtons();
    ShowFailures();
    // The status is kept as a closure that calls tr again, so it is retranslated here rather than
    // kept in the old language.
    status_->setText(statusText_ ? statusText_() : QString());
}

void PhoneScreensWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The wording must change before the redraw, since the compositor draws the phone's own
        // texts into every screen.
        compositor_.SetWording(WordingShown());
        ShowTexts();
        std::vector<int> all(PhoneScreenCount);
        for (int screen = 0; screen < PhoneScreenCount; ++screen)
            all[screen] = screen;
        Redraw(all);
    }
    QWidget::changeEvent(event);
}

void PhoneScreensWindow::keyPressEvent(QKeyEvent* event) {
    // Only a plain Escape closes; modified Escape presses go to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PhoneScreensWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        Reflow();
    return QWidget::eventFilter(watched, event);
}

void PhoneScreensWindow::Reflow() {
    // n screens take n widths and n - 1 spaces between them, inside a space at either side.
    const int columns = std::max(1, (scroll_->viewport()->width() - CellSpacing) /
                                        (ScreenWidth * zoom_ + CellSpacing));
    // Regridding only when the count changes keeps ordinary resizes cheap.
    if (columns == columns_)
        return;
    columns_ = columns;
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        grid_->removeWidget(cells_[screen].box);
        // Screens fill row by row: with 3 columns, screen 4 goes to row 1, column 1.
        grid_->addWidget(cells_[screen].box, screen / columns, screen % columns);
    }
}

void PhoneScreensWindow::SetZoom(int zoom) {
    // Any value other than 2 means 1.
    zoom = zoom == 2 ? 2 : 1;
    (zoom == 2 ? doubleSize_ : actualSize_)->setChecked(true);
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    for (Cell& cell : cells_) {
        cell.box->setFixedWidth(ScreenWidth * zoom);
        cell.view->SetZoom(zoom);
        cell.caption->setFixedWidth(ScreenWidth * zoom - (cell.play ? 28 : 0));
    }
    // Resetting columns_ forces Reflow to rebuild the grid even if the column count stays the
    // same.
    columns_ = 0;
    Reflow();
}

void PhoneScreensWindow::ShowDocument(const ThemeDocument& document) {
    std::vector<int> changed;
    for (int slot = 0; slot < SlotCount; ++slot)
        for (int screen : TakeSlot(document, slot))
            changed.push_back(screen);
    // Several slots can share one screen, so the list is sorted and deduplicated before each
    // screen is redrawn once.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    Redraw(changed);
}

void PhoneScreensWindow::ShowSlot(const ThemeDocument& document, int slot) {
    Redraw(TakeSlot(document, slot));
}

// Returns the screens that need redrawing. Melody slots only update the path used by playback,
// stopping playback if the playing screen uses the changed slot, and never need a redraw.
std::vector<int> PhoneScreensWindow::TakeSlot(const ThemeDocument& document, int slot) {
    const std::string path = StagedPath(document, slot);
    if (SlotLayouts[slot].kind == skMelody) {
        if (melodies_[slot] != path) {
            if (playing_ >= 0 && PhoneScreens[playing_].melody == slot)
                StopPlaying();
            melodies_[slot] = path;
            ShowPlayButtons();
        }
        return {};
    }
    // A file that would not decode is not tried again until it changes.
    const QFileInfo info(QString::fromStdString(path));
    // A missing or empty path gets size −1 and time 0, so a failure is keyed by path, size and
    // modification time.
    const qint64 size = path.empty() || !info.exists() ? -1 : info.size();
    const qint64 time = size < 0 ? 0 : info.lastModified().toMSecsSinceEpoch();
    std::optional<Failure>& failure = failures_[slot];
    // Same file, same size and time as the recorded failure: nothing is retried and no screen
    // changes.
    if (failure && failure->path == path && failure->size == size && failure->time == time)
        return {};
    const bool hadFailure = failure.has_value();
    failure.reset();
    std::vector<int> changed;
    try {
        changed = compositor_.SetSlotFile(slot, path);
    } catch (const PictureError& error) {
        failure = Failure{path, size, time, error.what()};
        // On a decode error the slot is drawn empty and the message is kept for ShowFailures.
        // Other exceptions pass through to the caller.
        changed = compositor_.SetSlotFile(slot, "");
    }
    // The problems label is refreshed only when a failure was recorded before or is recorded now.
    if (hadFailure || failure)
        ShowFailures();
    return changed;
}

void PhoneScreensWindow::Redraw(const std::vector<int>& screens) {
    // Before the first show the clock is invalid and screens are drawn at time 0.
    const qint64 ms = clock_.isValid() ? clock_.elapsed() : 0;
    for (int screen : screens) {
        ++redraws_[screen];
        // Setting the frame to −1 makes ShowFrame set the image even when the frame index is
        // unchanged, because the compositor's content has changed.
        cells_[screen].frame = -1;
        ShowFrame(screen, ms);
    }
    // A changed timeline may need a sooner wake-up, so the timer is armed again while the window
    // is visible.
    if (!screens.empty() && isVisible())
        Animate();
}

void PhoneScreensWindow::ShowFrame(int screen, qint64 ms) {
    Cell& cell = cells_[screen];
    const ScreenTimeline& timeline = compositor_.Timeline(screen);
    // The time wraps within the screen's cycle: a duration of 1000 at 2350 ms gives 350. A
    // duration of 0 counts as 1, so still screens always sit at time 0 without division by zero.
    const int frame = timeline.FrameAt(int(ms % std::max(1, timeline.duration)));
    // Nothing is repainted while the frame stays the same.
    if (frame == cell.frame)
        return;
    cell.frame = frame;
    cell.view->SetImage(compositor_.Frame(screen, frame));
}

void PhoneScreensWindow::Animate() {
    if (!clock_.isValid())
        return;
    const qint64 ms = clock_.elapsed();
    qint64 wait = std::numeric_limits<qint64>::max();
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        const ScreenTimeline& timeline = compositor_.Timeline(screen);
        // Still screens are skipped; with no animated screen the timer is not armed at all.
        if (timeline.duration <= 0)
            continue;
        ShowFrame(screen, ms);
        const int t = int(ms % timeline.duration);
        const int frame = timeline.FrameAt(t);
        const int next =
            frame + 1 < timeline.FrameCount() ? timeline.starts[frame + 1] : timeline.duration;
        // If t is 350 in a frame whose successor starts at 500, the wait is 150; in the last frame
        // the wait runs to the duration, where the cycle wraps.
        wait = std::min<qint64>(wait, next - t);
    }
    if (wait != std::numeric_limits<qint64>::max())
        timer_->start(int(std::max<qint64>(wait, 1)));
}

void PhoneScreensWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The clock starts once and is never reset, so after hiding and showing again the animations
    // continue from the elapsed time.
    if (!clock_.isValid())
        clock_.start();
    Animate();
}

void PhoneScreensWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Nothing runs while nobody looks.
    timer_->stop();
    StopPlaying();
}

QString PhoneScreensWindow::ElementName(int slot) const {
    const QString description = describer_ ? describer_(slot) : QString();
    // Falls back to the bare slot name when no describer is set or it returns an empty
    // description.
    return description.isEmpty() ? SlotName(slot) : tr("%1 — %2").arg(SlotName(slot), description);
}

void PhoneScreensWindow::Hover(int screen, QPoint point) {
    // A negative x means the pointer has left the view, which clears the text and the tooltip.
    const int slot = point.x() < 0 ? -1 : compositor_.SlotAt(screen, point.x(), point.y());
    const QString text = slot < 0 ? QString() : ElementName(slot);
    hover_->setText(text);
    cells_[screen].view->setToolTip(text);
}

QString PhoneScreensWindow::HoverText() const {
    return hover_->text();
}

void PhoneScreensWindow::SetDescriber(std::function<QString(int)> describer) {
    describer_ = std::move(describer);
}

void PhoneScreensWindow::SetFitAction(std::function<void(int)> fit) {
    fit_ = std::move(fit);
}

QMenu* PhoneScreensWindow::ElementMenu(int slot) {
    auto* menu = new QMenu(this);
    menu->setObjectName("ElementMenu");
    // The disabled first item serves as a header naming the element.
    QAction* title = menu->addAction(ElementName(slot));
    title->setEnabled(false);
    menu->addSeparator();
    QAction* choose = menu->addAction(tr("Выбрать файл…"));
    choose->setObjectName("ChooseItem");
    connect(choose, &QAction::triggered, this, [this, slot] { emit elementActivated(slot); });
    // The fit item appears only after SetFitAction has supplied a callback.
    if (fit_) {
        QAction* fit = menu->addAction(tr("Подогнать…"));
        fit->setObjectName("FitItem");
        connect(fit, &QAction::triggered, this, [this, slot] { fit_(slot); });
    }
    return menu;
}

void PhoneScreensWindow::ShowFailures() {
    QStringList lines;
    // Lists one line per failed slot in slot order; the label hides when the list is empty.
    for (int slot = 0; slot < SlotCount; ++slot)
        if (failures_[slot])
            lines << tr("«%1» не показан: %2")
                         .arg(SlotName(slot), QString::fromStdString(failures_[slot]->message));
    problems_->setText(lines.join('\n'));
    problems_->setVisible(!lines.isEmpty());
}

void PhoneScreensWindow::ShowPlayButtons() {
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        QToolButton* play = cells_[screen].play;
        if (!play)
            continue;
        const int slot = PhoneScreens[screen].melody;
        const bool playing = screen == playing_;
        // A button is enabled only when its melody slot has a staged path.
        play->setEnabled(!melodies_[slot].empty());
        play->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
        play->setProperty("playing", playing);
        play->setToolTip(playing ? tr("Остановить") : tr("Прослушать «%1»").arg(SlotName(slot)));
    }
}

void PhoneScreensWindow::SetMelodyPlayer(MelodyPlayer* player) {
    // The window takes ownership: playback stops, the previous player is deleted and the new one
    // is reparented. The player must not be null, since setParent is called on it.
    StopPlaying();
    delete player_;
    player_ = player;
    player_->setParent(this);
    connect(player_, &MelodyPlayer::finished, this, &PhoneScreensWindow::StopPlaying);
    connect(player_, &MelodyPlayer::failed, this, [this](const QString& reason) {
        // A failure that arrives when nothing is playing is ignored.
        if (playing_ < 0)
            return;
        const QString name = SlotName(PhoneScreens[playing_].melody);
        // Kept as a closure so ShowTexts can retranslate the message.
        statusText_ = [name, reason] {
            return tr("Не удалось воспроизвести «%1»: %2").arg(name, reason);
        };
        status_->setText(statusText_());
        StopPlaying();
    });
}

void PhoneScreensWindow::TogglePlay(int screen) {
    // Clicking the playing screen stops it; clicking another screen stops the current melody and
    // starts that one.
    const bool again = screen == playing_;
    StopPlaying();
    const int slot = PhoneScreens[screen].melody;
    if (again || slot < 0 || melodies_[slot].empty())
        return;
    if (!player_)
        SetMelodyPlayer(new MediaMelodyPlayer);
    // playing_ is set before Play, so a failed signal emitted during Play still finds the screen
    // to name.
    playing_ = screen;
    ShowPlayButtons();
    player_->Play(QString::fromStdString(melodies_[slot]));
}

void PhoneScreensWindow::StopPlaying() {
    if (playing_ < 0)
        return;
    // playing_ is cleared before Stop, so a finished signal that re-enters StopPlaying returns at
    // once.
    playing_ = -1;
    if (player_)
        player_->Stop();
    ShowPlayButtons();
}

void PhoneScreensWindow::ExportClick() {
    RunHandler(dialogs_, this, [this] {
        FileRequest request;
        request.title = tr("Экспорт экранов");
        request.filters = {{tr("Лист всех экранов PNG (*.png)"), {"*.png"}},
                           {tr("Анимированный обход экранов GIF (*.gif)"), {"*.gif"}}};
        // The dialog opens in the folder of the last export, or the home folder the first time; an
        // empty choice cancels.
        request.directory =
            lastExport_.isEmpty() ? QDir::homePath() : QFileInfo(lastExport_).path();
        request.lastFile = lastExport_;
        request.defaultSuffix = "png";
        const QString chosen = dialogs_.ChooseSaveFile(this, request);
        if (chosen.isEmpty())
            return;
        lastExport_ = chosen;
        ExportTo(chosen);
    });
}

void PhoneScreensWindow::ExportTo(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    // Any other extension is rejected with a KestrovaError before anything is written.
    if (extension != "png" && extension != "gif")
        throw KestrovaError(
            tr("Экраны записываются листом PNG (.png) или анимацией GIF (.gif), а не «%1»")
                .arg(QFileInfo(path).fileName())
                .toStdString());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor even when a save throws.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    // QFile::encodeName gives the file name in the local 8-bit encoding the save functions take.
    const std::string target = QFile::encodeName(path).toStdString();
    if (extension == "png") {
        const std::vector<QString> captions = CaptionsShown();
        // Only the sheet carries captions, in the current language; both formats use the current
        // zoom.
        SaveScreenSheet(target, compositor_, captions, zoom_);
    } else {
        SaveScreenTour(target, compositor_, zoom_);
    }
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Kept as a closure so the message follows later language changes.
    statusText_ = [shown] { return tr("Экраны записаны: %1").arg(shown); };
    status_->setText(statusText_());
}
