#include "model/ThemeDocument.h"

#include <gtest/gtest.h>

namespace {

// A choice of a file for the slot, staged as the staging would name it.
SlotFile Staged(int slot, const std::string& source, const std::string& extension) {
    return {source, "/staging/" + std::string(SlotNames[slot]) + extension};
}

} // namespace

TEST(ThemeDocument, ANewRunStartsEmptyWithTheDefaultTexts) {
    ThemeDocument state;
    EXPECT_FALSE(state.AllSlotsChosen());
    for (std::uint8_t flag : state.SlotChosen())
        EXPECT_EQ(flag, 0);
    EXPECT_TRUE(state.FilesList().empty());
    const ThemeMetadata& texts = state.Metadata();
    for (const std::string* empty : {&texts.Title, &texts.Author, &texts.Vendor, &texts.Url})
        EXPECT_EQ(*empty, "");
    EXPECT_EQ(texts.Version, "1.0");
    EXPECT_EQ(texts.Price, "0");
    EXPECT_EQ(texts.Resolution, "240x320 pixels");
}

TEST(ThemeDocument, AllSlotsChosenNeedsEveryFlag) {
    ThemeDocument state("/staging");
    for (int slot = 0; slot < SlotCount - 1; ++slot)
        state.RecordChoice(slot, Staged(slot, "/media/x.png", ".png"), true);
    // Slot 37's file is staged and listed, but its log line could not be written.
    state.RecordChoice(37, Staged(37, "/media/x.mid", ".mid"), false);
    EXPECT_FALSE(state.AllSlotsChosen());
    state.RecordChoice(37, Staged(37, "/media/x.mid", ".mid"), true);
    EXPECT_TRUE(state.AllSlotsChosen());
}

TEST(ThemeDocument, EveryListedFileBelongsToTheChoiceThatListedIt) {
    ThemeDocument document("/staging");
    document.PickSlotFile(3, "/media/typed.mid"); // shown, but staging it failed
    document.RecordChoice(7, Staged(7, "/media/a.png", ".png"), true);
    document.PickScheme("/media/mine.col");
    document.RecordScheme({"/media/mine.col", "/staging/SkinScheme.col"});
    document.RecordChoice(0, Staged(0, "/media/r.mid", ".mid"), false); // its log line failed
    document.RecordChoice(7, Staged(7, "/media/b.gif", ".gif"), false);

    // The list is the order of the choices, the scheme's in its place.
    EXPECT_EQ(document.FilesList(),
              (PackageList{"/staging/idle_wallpaper.png", "/staging/SkinScheme.col",
                           "/staging/standard_ringtone.mid", "/staging/idle_wallpaper.gif"}));
    // A slot is chosen through a marked entry of its own: slot 7 by its first choice still, slot 0
    // not, although it is listed, and slot 3, which is only shown, not at all.
    const auto chosen = document.SlotChosen();
    EXPECT_EQ(chosen[7], 1);
    EXPECT_EQ(chosen[0], 0);
    EXPECT_EQ(chosen[3], 0);
    EXPECT_EQ(document.PickedPath(3), "/media/typed.mid");
    EXPECT_EQ(document.PickedPath(7), "/media/b.gif");
    EXPECT_EQ(document.CurrentFile(3), nullptr);
    EXPECT_EQ(document.Choices(7),
              (std::vector{Staged(7, "/media/a.png", ".png"), Staged(7, "/media/b.gif", ".gif")}));
    EXPECT_EQ(document.CurrentFile(0)->stagedPath, "/staging/standard_ringtone.mid");
    EXPECT_EQ(document.Scheme(),
              (SchemeChoice{true, "/media/mine.col", "/staging/SkinScheme.col"}));
}

TEST(ThemeDocument, ForgettingTheStagedFilesKeepsWhatTheFieldsShow) {
    ThemeMetadata texts;
    texts.Title = "Осень";
    ThemeDocument document("/staging", texts);
    for (int slot = 0; slot < SlotCount; ++slot)
        document.RecordChoice(slot, Staged(slot, "/media/x.png", ".png"), true);
    document.RecordScheme({"/media/mine.col", "/staging/SkinScheme.col"});
    document.SetUseDefaultScheme(false);

    document.ForgetStagedFiles();

    EXPECT_TRUE(document.FilesList().empty());
    EXPECT_FALSE(document.IsChosen(7));
    EXPECT_EQ(document.CurrentFile(7), nullptr);
    EXPECT_EQ(document.PickedPath(7), "/media/x.png");
    EXPECT_EQ(document.Scheme(), (SchemeChoice{false, "/media/mine.col", ""}));
    EXPECT_EQ(document.Metadata().Title, "Осень");
}
