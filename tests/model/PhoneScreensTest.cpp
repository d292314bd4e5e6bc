// The table of the phone's screens: what it places where, checked against the slot catalogue.

#include "model/PhoneScreens.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

// Checks that the screen table and the slot catalogue agree both ways: each drawn slot appears on
// at least one screen, each screen's layers fit the screen and refer to a slot only when they draw
// an element, keys and both languages' names are unique, and ScreensOfSlot is the exact inverse of
// ScreenSlots. Melody slots are left out of every drawing check, since a screen only names its
// melody, and that name must lead to a melody slot.
TEST(PhoneScreens, EveryPictureAndAnimationShowsOnSomeScreen) {
    for (int slot = 0; slot < SlotCount; ++slot) {
        // A melody is heard, not drawn, so no screen has to place it.
        if (SlotLayouts[slot].kind == skMelody)
            continue;
        EXPECT_FALSE(ScreensOfSlot(slot).empty()) << SlotNames[slot];
    }
}

TEST(PhoneScreens, LayersLieOnTheScreenAndNameWhatTheyDraw) {
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        const std::string name(PhoneScreens[screen].key);
        const std::vector<ScreenLayer> layers = ScreenLayers(screen);
        EXPECT_FALSE(layers.empty()) << name;
        for (const ScreenLayer& layer : layers) {
            const ScreenRect& r = layer.rect;
            // The right and bottom edges may reach the screen's size but not pass it: a layer at x
            // 0 as wide as ScreenWidth passes, one pixel wider fails.
            EXPECT_TRUE(r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 &&
                        r.x + r.width <= ScreenWidth && r.y + r.height <= ScreenHeight)
                << name << ": " << r.x << ", " << r.y << ", " << r.width << "x" << r.height;
            if (layer.kind == LayerKind::Element) {
                // ASSERT rather than EXPECT because the next line indexes SlotLayouts with this
                // slot, and a bad index must stop the test first.
                ASSERT_TRUE(layer.slot >= 0 && layer.slot < SlotCount) << name;
                EXPECT_NE(SlotLayouts[layer.slot].kind, skMelody) << name;
            } else {
                // Layers that draw no element, such as texts, carry -1 for their slot.
                EXPECT_EQ(layer.slot, -1) << name;
            }
        }
        // A negative melody means the screen plays none.
        const int melody = PhoneScreens[screen].melody;
        if (melody >= 0) {
            EXPECT_EQ(SlotLayouts[melody].kind, skMelody) << name;
        }
    }
}

TEST(PhoneScreens, KeysAndNamesAreDistinct) {
    // Each insert's second is false on a duplicate, which fails the expectation and names the key.
    std::set<std::string_view> keys, russian, english;
    for (const PhoneScreen& screen : PhoneScreens) {
        EXPECT_TRUE(keys.insert(screen.key).second) << screen.key;
        EXPECT_TRUE(russian.insert(screen.russian).second) << screen.key;
        EXPECT_TRUE(english.insert(screen.english).second) << screen.key;
    }
    std::set<std::string_view> textKeys;
    for (const ScreenTextInfo& text : ScreenTexts) {
        EXPECT_TRUE(textKeys.insert(text.key).second) << text.key;
        EXPECT_FALSE(text.russian.empty() || text.english.empty()) << text.key;
    }
}

// A window redraws only the screens of a changed element, so these lists must be complete.
TEST(PhoneScreens, ScreensOfASlot) {
    // EXPECT_EQ compares whole vectors, so each list must hold the same screens in the same order.
    const struct {
        int slot;
        std::vector<int> screens;
    } cases[] = {
        {0, {psIncomingCall}},
        {37, {psIncomingGroupCall}},
        {2, {psSwitchOn}},
        {7,
         {psStandby, psStandbyFullScreen, psNetworkSearch, psIncomingCall, psIncomingGroupCall,
          psIncomingMessage}},
        {12, {psStandby, psIncomingCall, psIncomingGroupCall, psIncomingMessage}},
        {35, {psStandbyFullScreen}},
        {21,
         {psListOneLine, psOptions, psQuickAccess, psSearch, psMessageHint, psMessageQuestion,
          psMessageWarning, psMessageDone, psMessageError}},
        {22, {psMessageQuestion}},
        {17, {psThemeList}},
        {27, {psTabs}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreensOfSlot(c.slot), c.screens) << SlotNames[c.slot];
    // The reverse direction: every slot a screen lists must in turn list that screen.
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        for (int slot : ScreenSlots(screen)) {
            const std::vector<int> screens = ScreensOfSlot(slot);
            EXPECT_NE(std::find(screens.begin(), screens.end(), screen), screens.end());
        }
}
