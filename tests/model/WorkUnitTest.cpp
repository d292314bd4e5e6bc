/*
 * Tests the slot catalogue: how an "Edit" field name maps to a slot number and a resource name,
 * how many slots there are of each kind, two preview positions, and the form and uniqueness of the
 * resource names.
 */
#include "model/WorkUnit.h"

#include <gtest/gtest.h>

TEST(SlotCatalogue, ResourceNamesFromFieldNames) {
    struct Case {
        const char* field;
        const char* name;
    };
    // The field name is "Edit" followed by the slot number, so "Edit37" is the last slot.
    for (auto [field, name] :
         {Case{"Edit0", "standard_ringtone"}, Case{"Edit6", "progressbar"},
          Case{"Edit36", "screensaver_image"}, Case{"Edit37", "standard_distlist_ringtone"}})
        EXPECT_EQ(SlotResourceName(field), name) << field;
}

TEST(SlotCatalogue, FieldNamesRoundTripForEverySlot) {
    for (int slot = 0; slot < SlotCount; ++slot) {
        EXPECT_EQ(SlotNumberFromFieldName(SlotFieldName(slot)), slot);
        EXPECT_EQ(SlotResourceName(SlotFieldName(slot)), SlotNames[slot]);
    }
}

TEST(SlotCatalogue, KindsCountFiveSevenTwentySix) {
    // The counts are indexed by kind, so the three kinds must be the values 0 to 2; 5 + 7 + 26
    // gives the 38 slots, 0 to 37.
    int counts[3] = {};
    for (const SlotLayout& layout : SlotLayouts)
        ++counts[layout.kind];
    EXPECT_EQ(counts[skMelody], 5);
    EXPECT_EQ(counts[skAnimation], 7);
    EXPECT_EQ(counts[skPicture], 26);
    EXPECT_EQ(SlotLayouts[37].kind, skMelody);
}

TEST(SlotCatalogue, PreviewPositions) {
    EXPECT_EQ(SlotLayouts[8].x, 0);
    EXPECT_EQ(SlotLayouts[8].y, 288);
    EXPECT_EQ(SlotLayouts[6].x, 14);
    EXPECT_EQ(SlotLayouts[6].y, 134);
}

TEST(SlotCatalogue, NamesHaveNoDotAndAreUnique) {
    for (int a = 0; a < SlotCount; ++a) {
        // Lower-case letters, digits and underscores only, so a name followed by an extension
        // holds exactly one dot.
        EXPECT_EQ(SlotNames[a].find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"),
                  std::string_view::npos)
            << SlotNames[a];
        for (int b = a + 1; b < SlotCount; ++b)
            EXPECT_NE(SlotNames[a], SlotNames[b]);
    }
}
