#pragma once
// The 38 fixed elements of an EL71 theme ("slots"): their resource names, the kind of media each
// takes and where the phone draws each picture. Everything else addresses a slot by its number.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int SlotCount = 38;

/// The phone's screen, in pixels.
inline constexpr int ScreenWidth = 240;
inline constexpr int ScreenHeight = 320;

/// The idle wallpaper, which the phone draws from the screen's top-left corner.
inline constexpr int IdleWallpaperSlot = 7;
/// The pictures of the standby screen, from the bottom up: idle wallpaper, headline, status bar,
/// bottom bar.
inline constexpr std::array<int, 4> StandbySlots{7, 9, 35, 8};

enum SlotKind : std::uint16_t { skMelody = 0, skAnimation = 1, skPicture = 2 };

struct SlotLayout {
    std::uint16_t kind; // a SlotKind value
    std::uint16_t x;    // preview offset on the 240x320 screen; pictures only
    std::uint16_t y;
};

/// Theme resource names: the base name of a slot's staged file, its descriptor line and its
/// archive entry. Lower-case ASCII letters, digits and underscores; never a ".".
extern const std::array<std::string_view, SlotCount> SlotNames;

extern const std::array<SlotLayout, SlotCount> SlotLayouts;

/// Width and height in pixels.
struct SlotSize {
    std::uint16_t width;
    std::uint16_t height;
};

/// The size the phone draws each picture and animation at: the whole 240x320 screen for the
/// full-screen elements, the size descr.ini describes for the others. Melodies have none (0x0).
inline constexpr std::array<SlotSize, SlotCount> SlotTargetSizes = {{
    {0, 0},     // 0 standard_ringtone
    {0, 0},     // 1 standard_msg_ringtone
    {0, 0},     // 2 switch_on_melody
    {0, 0},     // 3 switch_off_melody
    {240, 320}, // 4 switch_on_animation
    {240, 320}, // 5 switch_off_animation
    {212, 52},  // 6 progressbar
    {240, 320}, // 7 idle_wallpaper
    {240, 32},  // 8 background_picture_bottom_fullscreen
    {240, 24},  // 9 background_picture_headline_fullscreen
    {48, 48},   // 10 wait_animation
    {200, 280}, // 11 background_picture_options_popup
    {200, 24},  // 12 statusbar_standard
    {64, 64},   // 13 pin_input_animation
    {80, 64},   // 14 background_picture_selection_icon
    {58, 58},   // 15 feedback_icon_hint
    {200, 264}, // 16 background_picture_body_tab
    {120, 160}, // 17 preview_animation
    {240, 30},  // 18 background_picture_bottom_default
    {232, 54},  // 19 background_picture_selection_3lines
    {232, 36},  // 20 background_picture_selection_2lines
    {232, 20},  // 21 background_picture_selection_lines
    {58, 58},   // 22 feedback_icon_question
    {58, 58},   // 23 feedback_icon_warning
    {58, 58},   // 24 feedback_icon_positive
    {58, 58},   // 25 feedback_icon_negative
    {64, 64},   // 26 netsearch_animation
    {60, 24},   // 27 tabulator_background_unselected
    {60, 24},   // 28 tabulator_background_selected
    {240, 24},  // 29 background_picture_headline_default
    {240, 266}, // 30 background_picture_body_default
    {60, 80},   // 31 thumbnail_icon
    {230, 40},  // 32 background_picture_quickaccessfield_popup
    {230, 30},  // 33 background_picture_searchfield_popup
    {240, 170}, // 34 background_picture_feedback_popup
    {240, 20},  // 35 statusbar_fullscreen
    {240, 320}, // 36 screensaver_image
    {0, 0},     // 37 standard_distlist_ringtone
}};

/// The size slot's picture or animation is drawn at; nullopt for a melody slot.
constexpr std::optional<SlotSize> SlotTargetSize(int slot) {
    const SlotSize size = SlotTargetSizes[static_cast<std::size_t>(slot)];
    if (size.width == 0)
        return std::nullopt;
    return size;
}

/// Slot number of a slot field named "Edit<n>": the first four characters are skipped, not
/// compared. Defined for the 38 slot field names only.
int SlotNumberFromFieldName(std::string_view fieldName);

/// `SlotNames` entry of the slot behind a slot field name.
std::string SlotResourceName(std::string_view fieldName);

/// Name of the editor field of slot n: "Edit" and n without leading zeros.
std::string SlotFieldName(int slot);
