#pragma once
// The phone's screens as the editor shows them, one table for all: each screen a stack of layers,
// from the bottom up, that places the theme's pictures and animations and stands in for what the
// phone draws itself (texts, menu icons, the clock). One compositor walks the table; no screen has
// code of its own.

#include "WorkUnit.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

/// A rectangle on the 240x320 screen.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

/// The phone's own texts on the screens; the caller gives each in the interface's language.
enum class ScreenText : std::uint8_t {
    Clock,
    Date,
    Operator,
    Menu,
    Contacts,
    Select,
    Back,
    Ok,
    Cancel,
    Yes,
    No,
    Delete,
    Answer,
    Reject,
    Read,
    MenuTitle,
    ListTitle,
    ListItem, // "%1" stands for the layer's number
    SecondLine,
    ThirdLine,
    Tab,    // "%1" as above
    Option, // "%1" as above
    QuickAccess,
    Search,
    Hint,
    Question,
    Warning,
    Done,
    Failure,
    Progress,
    Wait,
    NetworkSearch,
    PinTitle,
    PinPrompt,
    PinDigits,
    ThemesTitle,
    ThemeName,
    IncomingCall,
    CallerNumber,
    GroupCall,
    NewMessage,
};

inline constexpr int ScreenTextCount = int(ScreenText::NewMessage) + 1;

/// A text's stable key and its wording in the two languages of the interface.
struct ScreenTextInfo {
    std::string_view key;
    std::string_view russian;
    std::string_view english;
};

/// Indexed by ScreenText.
extern const std::array<ScreenTextInfo, ScreenTextCount> ScreenTexts;

enum class LayerKind : std::uint8_t {
    Element, // the theme's picture or animation of a slot
    Text,    // one of the phone's texts
    Icon,    // a menu or status icon of the phone's own
};

/// Where a layer's text or an element's own picture sits in the layer's rectangle.
enum class LayerAlign : std::uint8_t {
    Left,   // pictures: top-left corner at the rectangle's; texts: left, centred vertically
    Centre, // the middle on the rectangle's middle
    Right,  // texts only: right, centred vertically
    Large,  // texts only: centred in a large type (the clock)
};

struct ScreenLayer {
    LayerKind kind = LayerKind::Element;
    /// Element: the slot; -1 for the others.
    int slot = -1;
    /// Element: the place and the approximate size of the element, drawn hatched while the slot
    /// is empty; the element's own picture keeps its own size. Text and Icon: their box.
    ScreenRect rect;
    LayerAlign align = LayerAlign::Left;
    ScreenText text = ScreenText::Clock; // Text only
    int number = 0;                      // Text only: replaces "%1"
};

/// The screens, in the order a tour shows them.
enum PhoneScreenId : int {
    psStandby,
    psStandbyFullScreen,
    psMainMenu,
    psListOneLine,
    psListTwoLines,
    psListThreeLines,
    psTabs,
    psOptions,
    psQuickAccess,
    psSearch,
    psMessageHint,
    psMessageQuestion,
    psMessageWarning,
    psMessageDone,
    psMessageError,
    psProgress,
    psWait,
    psSwitchOn,
    psNetworkSearch,
    psSwitchOff,
    psPinEntry,
    psScreensaver,
    psThemeList,
    psIncomingCall,
    psIncomingGroupCall,
    psIncomingMessage,
    PhoneScreenCount
};

struct PhoneScreen {
    std::string_view key;     // stable: file names, translation keys
    std::string_view russian; // the caption in the interface's first language
    std::string_view english;
    int melody; // the melody slot the screen plays, or -1
    /// Shared runs of layers, drawn one run after the other; empty runs are skipped.
    std::array<std::span<const ScreenLayer>, 4> parts;
};

extern const std::array<PhoneScreen, PhoneScreenCount> PhoneScreens;

/// Every layer of a screen, from the bottom up.
std::vector<ScreenLayer> ScreenLayers(int screen);

/// The slots a screen shows or plays, each once, in slot order: its elements and its melody.
std::vector<int> ScreenSlots(int screen);

/// The screens that show or play a slot, in screen order.
std::vector<int> ScreensOfSlot(int slot);
