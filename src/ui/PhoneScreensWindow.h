#pragma once
// The phone's screens window: every screen of the theme side by side at 1:1 or twice the size,
// its animations running while the window shows, a screen's melody played on demand, and the
// export of all of them as a PNG sheet or a GIF tour. It is a view: whoever owns the theme hands
// it the document after a change, and only the screens that show a changed element are drawn
// again.

#include "model/PhoneScreens.h"
#include "model/ThemeDocument.h"
#include "picture/ScreenCompositor.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class MelodyPlayer;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class QToolButton;
class ScreenView;
class UserDialogs;

class PhoneScreensWindow : public QWidget {
    Q_OBJECT
public:
    /// A window of its own, not modal; parent owns it. Export errors go to dialogs' error box.
    explicit PhoneScreensWindow(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~PhoneScreensWindow() override;

    /// Looks at every slot of the document again, for a change that did not say which slot it
    /// touched. Only files that are new, or changed in size or time, are decoded.
    void ShowDocument(const ThemeDocument& document);
    /// Looks at one slot again, for a change of that slot alone.
    void ShowSlot(const ThemeDocument& document, int slot);

    /// 1 for the phone's own size, 2 for twice that.
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }

    /// How often the screen was drawn anew because an element it shows changed.
    int Redraws(int screen) const { return redraws_[screen]; }
    /// The element under the mouse, named; empty when the mouse rests on none.
    QString HoverText() const;
    /// What the window calls an element besides its resource name: the slot's description in
    /// the interface's language, asked for each time it is shown.
    void SetDescriber(std::function<QString(int slot)> describer);
    /// Where «Подогнать…» in an element's menu leads; without it the menu has no such item.
    void SetFitAction(std::function<void(int slot)> fit);
    /// The menu an element shows on a right click; the caller owns it.
    QMenu* ElementMenu(int slot);

    /// Plays melodies through this player from now on, and owns it. Without one, Qt
    /// Multimedia's is made at the first play.
    void SetMelodyPlayer(MelodyPlayer* player);
    /// The screen whose melody plays, or -1.
    int PlayingScreen() const { return playing_; }
    /// Starts the screen's melody, or stops it when it plays.
    void TogglePlay(int screen);

    /// «Экспорт экранов…»: asks where, then writes the sheet (.png) or the tour (.gif).
    void ExportClick();
    /// Writes the sheet or the tour, by path's extension, at the window's zoom. Throws
    /// KestrovaError for another extension, and what writing throws.
    void ExportTo(const QString& path);

    ScreenCompositor& Compositor() { return compositor_; }

signals:
    /// A double-click on an element, or «Выбрать файл…» in its menu: the owner chooses its file.
    void elementActivated(int slot);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Cell {
        QWidget* box = nullptr;
        ScreenView* view = nullptr;
        QLabel* caption = nullptr;
        QToolButton* play = nullptr;
        int frame = -1; // the frame of the timeline shown
    };
    struct Failure {
        std::string path;
        qint64 size = -1;
        qint64 time = 0;
        std::string message;
    };

    void CreateControls();
    void ShowTexts();
    /// Takes the slot's file into the compositor; returns the screens that look different.
    std::vector<int> TakeSlot(const ThemeDocument& document, int slot);
    void Redraw(const std::vector<int>& screens);
    void ShowFrame(int screen, qint64 ms);
    void ShowFailures();
    void ShowPlayButtons();
    /// Lays the screens out in as many columns as the window's width takes.
    void Reflow();
    /// Shows the frames due now and waits for the next change of any animation.
    void Animate();
    void StopPlaying();
    QString ElementName(int slot) const;
    void Hover(int screen, QPoint point);

    UserDialogs& dialogs_;
    ScreenCompositor compositor_;
    std::array<Cell, PhoneScreenCount> cells_;
    std::array<int, PhoneScreenCount> redraws_{};
    std::array<std::string, SlotCount> melodies_; // the staged file of each melody slot
    std::array<std::optional<Failure>, SlotCount> failures_;
    std::function<QString(int)> describer_;
    std::function<void(int)> fit_;
    int zoom_ = 1;
    int columns_ = 0;
    QElapsedTimer clock_;
    QTimer* timer_ = nullptr;
    MelodyPlayer* player_ = nullptr;
    int playing_ = -1;
    QString lastExport_;
    /// The last export's or player's word, in the interface's language.
    std::function<QString()> statusText_;

    QRadioButton* actualSize_ = nullptr;
    QRadioButton* doubleSize_ = nullptr;
    QPushButton* export_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* hover_ = nullptr;
    QLabel* problems_ = nullptr;
    QLabel* status_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QGridLayout* grid_ = nullptr;
};
