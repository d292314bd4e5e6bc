/*
 * Tests MatchSlots. It assigns archive entries to the numbered slots of SlotNames, taking order
 * from the descriptor's resource lines and slots from entry names compared without regard to
 * letter case. It also reports the entries nothing matched, the lines naming no entry and the
 * slots left empty. Entries are built with their name as content, and results are compared as
 * "slot:name" strings.
 */
#include "theme/SlotMatching.h"

#include "model/WorkUnit.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

ThemeArchive ArchiveOf(const std::vector<std::string>& names) {
    ThemeArchive archive;
    for (const std::string& name : names)
        archive.entries.push_back({name, name, 0, "bytes of " + name});
    return archive;
}

// Assignments as "slot:entry name", easier to read in a failure.
std::vector<std::string> Assigned(const ThemeArchive& archive, const SlotMatching& matching) {
    std::vector<std::string> assigned;
    for (const SlotAssignment& a : matching.assignments)
        assigned.push_back(std::to_string(a.slot) + ":" + archive.entries[a.entry].name);
    return assigned;
}

// The complement of `filled` over 0..SlotCount-1, in ascending order, as emptySlots is expected to
// be.
std::vector<int> AllSlotsBut(std::vector<int> filled) {
    std::vector<int> empty;
    for (int slot = 0; slot < SlotCount; ++slot)
        if (std::find(filled.begin(), filled.end(), slot) == filled.end())
            empty.push_back(slot);
    return empty;
}

TEST(SlotMatching, OrderComesFromTheResourceLinesSlotsFromTheNames) {
    ThemeArchive archive =
        ArchiveOf({"progressbar.png", "standard_ringtone.mid", "readme.txt", "IDLE_WALLPAPER.JPG",
                   "standard_ringtone.mp3", "SkinScheme.col", "config.spc", "thumbnail_icon.png"});
    std::vector<ResourceLine> lines = {
        {"text_colors", "SkinScheme.col"},
        {"idle_wallpaper", "idle_wallpaper.jpg"}, // letter case aside, the fourth entry
        {"standard_ringtone", "standard_ringtone.mid"},
        {"feedback_icon_hint", "feedback_icon_hint.png"}, // not in the archive
        {"standard_ringtone", "standard_ringtone.mp3"},   // chosen again, another extension
        {"idle_wallpaper", "idle_wallpaper.jpg"},         // chosen again, the same file
        {"SkinScheme", "SkinScheme.col"},
        {"readme", "readme.txt"},
    };
    // The readme line finds readme.txt but no slot for it. SkinScheme.col and config.spc are
    // neither assigned nor reported unmatched.
    SlotMatching matching = MatchSlots(archive, lines);
    // Each file once, at its first line; then the files no line names, in archive order.
    EXPECT_EQ(Assigned(archive, matching),
              (std::vector<std::string>{"7:IDLE_WALLPAPER.JPG", "0:standard_ringtone.mid",
                                        "0:standard_ringtone.mp3", "6:progressbar.png",
                                        "31:thumbnail_icon.png"}));
    // Only readme.txt, entry 2, is unmatched.
    EXPECT_EQ(matching.unmatchedEntries, (std::vector<std::size_t>{2}));
    EXPECT_EQ(matching.unknownResources, (std::vector<std::size_t>{3}));
    EXPECT_EQ(matching.emptySlots, AllSlotsBut({0, 6, 7, 31}));
}

// Names run in reverse slot order, odd slots with ".png" and even ones bare, so assignment follows
// archive order and the extension does not matter.
TEST(SlotMatching, WithoutDescriptorEveryFileGoesByItsName) {
    std::vector<std::string> names;
    for (int slot = SlotCount - 1; slot >= 0; --slot)
        names.push_back(std::string(SlotNames[slot]) + (slot % 2 ? ".png" : ""));
    names.push_back("wallpaper.jpg");
    names.push_back("idle_wallpaper"); // no extension; slot 7 has "idle_wallpaper.png" too
    ThemeArchive archive = ArchiveOf(names);
    SlotMatching matching = MatchSlots(archive, {});
    // 38 slot names plus the bare "idle_wallpaper", which also lands on slot 7 although that slot
    // already has an entry. wallpaper.jpg, entry 38, fits no slot.
    ASSERT_EQ(matching.assignments.size(), 39u);
    for (std::size_t i = 0; i < 38; ++i) {
        EXPECT_EQ(matching.assignments[i].entry, i);
        EXPECT_EQ(matching.assignments[i].slot, SlotCount - 1 - static_cast<int>(i));
    }
    EXPECT_EQ(matching.assignments[38].slot, 7);
    EXPECT_EQ(matching.unmatchedEntries, (std::vector<std::size_t>{38}));
    EXPECT_TRUE(matching.unknownResources.empty());
    EXPECT_TRUE(matching.emptySlots.empty());
}

// With no entries, the one line is unknown and all 38 slots stay empty.
TEST(SlotMatching, AnEmptyArchiveLeavesEverySlotEmptyAndEveryLineUnknown) {
    SlotMatching matching = MatchSlots(ThemeArchive(), {{"text_colors", "SkinScheme.col"}});
    EXPECT_TRUE(matching.assignments.empty());
    EXPECT_EQ(matching.unknownResources, (std::vector<std::size_t>{0}));
    EXPECT_EQ(matching.emptySlots.size(), 38u);
}

} // namespace
