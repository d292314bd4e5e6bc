// The slots' descriptions read from descr.ini, and the target sizes they promise the user.

#include "editor/SlotDescriptions.h"

#include "TestSupport.h"
#include "model/WorkUnit.h"

#include <gtest/gtest.h>
#include <regex>

// The ini mixes a quoted value, an upper-case key, a key past the last slot and a d1 under another
// section. The checks show that the quotes are dropped, that D37 is read as d37, and that slot 1
// stays empty because only the Descriptions section counts.
TEST(SlotDescriptions, ReadFromDescriptionsSection) {
    test::TempFolder folder;
    const std::string path = folder / "descr.ini";
    test::WriteFile(path, "[Descriptions]\nd0 = \"Мелодия звонка\"\nD37=Последний\n"
                          "d38=лишний\n[other]\nd1=чужой\n");
    auto descriptions = ReadSlotDescriptions(path);
    EXPECT_EQ(descriptions[0], "Мелодия звонка");
    EXPECT_EQ(descriptions[1], "");
    EXPECT_EQ(descriptions[37], "Последний");

    // A file that does not exist raises no error. It gives a full set of descriptions, each of
    // them empty.
    for (const std::string& text : ReadSlotDescriptions(folder / "missing.ini"))
        EXPECT_EQ(text, "");
}

// The sizes are those the element descriptions promise the user, in either language.
TEST(SlotCatalogue, TargetSizesAreThoseTheDescriptionsGive) {
    for (const char* file : {"descr.ini", "descr_en.ini"}) {
        const auto descriptions =
            ReadSlotDescriptions(std::string(KESTROVA_SOURCE_DIR) + "/resources/" + file);
        for (int slot = 0; slot < SlotCount; ++slot) {
            const std::string& text = descriptions[slot];
            std::smatch size;
            // The first WxH in the text is taken. For example, "... 240x320 ..." gives size[1]
            // "240" and size[2] "320", which are compared below with the target's width and
            // height.
            const bool described = std::regex_search(text, size, std::regex("(\\d+)x(\\d+)"));
            const std::optional<SlotSize> target = SlotTargetSize(slot);
            // Melody slots are the only ones without a target size, and their descriptions must
            // then hold no WxH at all.
            ASSERT_EQ(target.has_value(), SlotLayouts[slot].kind != skMelody) << slot;
            ASSERT_EQ(described, target.has_value()) << file << " d" << slot << ": " << text;
            if (!target)
                continue;
            EXPECT_EQ(target->width, std::stoi(size[1])) << file << " d" << slot;
            EXPECT_EQ(target->height, std::stoi(size[2])) << file << " d" << slot;
        }
    }
}
