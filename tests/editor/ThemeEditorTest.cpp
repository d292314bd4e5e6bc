// The theme editor's operations, as the window and kestrova-build call them.

#include "editor/ThemeEditor.h"

#include "QuietReporter.h"
#include "TestSupport.h"
#include "system/Errors.h"
#include "theme/ColourScheme.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// SetUp writes Ring.MID, makes a log that is opened only when openLog is set, and hands it to a
// new editor. An observer records every change in told. Tests that change openLog call SetUp again
// to get an editor with the new log.
class ThemeEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp);
        test::WriteFile(folder / "Ring.MID", "MThd");
        // A log that is never opened fails every write with I/O error 103.
        auto log = std::make_unique<ActivityLog>(folder / "trelvask.log");
        if (openLog)
            log->OpenLog({2008, 3, 5, 7, 4, 9});
        editor = std::make_unique<ThemeEditor>(temp, std::move(log));
        editor->Subscribe([this](const DocumentChange& change) { told.push_back(change); });
    }

    std::string Log() const { return test::ReadFile(folder / "trelvask.log"); }

    test::TempFolder folder;
    std::string temp = folder / "temp";
    bool openLog = true;
    std::unique_ptr<ThemeEditor> editor;
    std::vector<DocumentChange> told; // what the observer was told, in order
};

// The line OpenLog writes for the fixture's time: day.month.year with no leading zeros, followed
// by the time.
const std::string Start = "5.3.2008 7:4:9 - program started!\n";

} // namespace

// The staged name is the slot's name plus the source's own extension with its case kept, so
// "Ring.MID" becomes standard_distlist_ringtone.MID.
TEST_F(ThemeEditorTest, ChoiceStagesListsLogsAndMarksInThatOrder) {
    const std::string source = folder / "Ring.MID";
    ASSERT_TRUE(editor->ChooseSlotFile(37, source));
    // Choosing the same file again adds a second list entry, a second choice record, a second log
    // line and a second notification.
    ASSERT_TRUE(editor->ChooseSlotFile(37, source));

    const ThemeDocument& document = editor->Document();
    const std::string staged = temp + "/standard_distlist_ringtone.MID";
    EXPECT_EQ(document.PickedPath(37), source);
    EXPECT_EQ(document.FilesList(), (PackageList{staged, staged}));
    ASSERT_EQ(document.Choices(37).size(), 2u);
    EXPECT_EQ(document.CurrentFile(37)->stagedPath, staged);
    EXPECT_EQ(document.SlotChosen()[37], 1);
    EXPECT_EQ(document.SlotChosen()[3], 0);
    EXPECT_EQ(test::ReadFile(staged), "MThd");
    const std::string line = "\"" + source + "\" is choosed as standard_distlist_ringtone\n";
    EXPECT_EQ(Log(), Start + line + line);
    EXPECT_EQ(told, std::vector<DocumentChange>(2, DocumentChange::OfSlot(37)));
}

// Choosing goes source, staged copy, list, log, mark. A missing source stages nothing; a missing
// staging folder fails the copy, so nothing is listed; an unwritable log leaves the file staged
// and listed but the slot unmarked. In every case the picked path is recorded and the observer is
// told once.
TEST_F(ThemeEditorTest, FailedChoiceKeepsTheStepsBeforeIt) {
    struct Case {
        const char* name;
        std::string source;
        bool breakStaging; // the staging folder is missing
        bool breakLog;     // the log cannot be written
        bool staged;
    };
    const Case cases[] = {
        {"source cannot be opened", folder / "none.mid", false, false, false},
        {"staged file cannot be created", folder / "Ring.MID", true, false, false},
        {"log cannot be written", folder / "Ring.MID", false, true, true},
    };
    for (const Case& c : cases) {
        // The old editor and its log are released before SetUp opens a new log on the same file.
        editor.reset(); // lets go of the log
        told.clear();
        openLog = !c.breakLog;
        fs::remove_all(temp);
        if (!c.breakStaging)
            fs::create_directories(temp);
        SetUp();
        // SetUp creates temp again, so it is removed once more to break staging.
        if (c.breakStaging)
            fs::remove_all(temp);
        // The log as it stood before the choice, or empty if no log file exists, so the check can
        // show that the failed choice adds no line.
        const std::string before = fs::exists(folder / "trelvask.log") ? Log() : "";

        EXPECT_THROW(editor->ChooseSlotFile(0, c.source), KestrovaError) << c.name;

        const ThemeDocument& document = editor->Document();
        EXPECT_EQ(document.PickedPath(0), c.source) << c.name; // the field shows the path
        EXPECT_EQ(document.FilesList().size(), c.staged ? 1u : 0u) << c.name;
        EXPECT_EQ(document.Choices(0).size(), c.staged ? 1u : 0u) << c.name;
        EXPECT_EQ(document.SlotChosen()[0], 0) << c.name;
        if (fs::exists(folder / "trelvask.log")) {
            EXPECT_EQ(Log(), before) << c.name;
        }
        // The view still shows what was done.
        EXPECT_EQ(told, std::vector{DocumentChange::OfSlot(0)}) << c.name;
    }
}

TEST_F(ThemeEditorTest, SchemeChoiceIsListedButNeitherLoggedNorMarked) {
    test::WriteFile(folder / "mine.col", "ColourScheme Mine\n");
    editor->SetUseDefaultScheme(false);
    // The staged file is always named SkinScheme.col, whatever the source is called.
    ASSERT_TRUE(editor->ChooseColourScheme(folder / "mine.col"));

    const ThemeDocument& document = editor->Document();
    EXPECT_FALSE(document.Scheme().useDefault);
    EXPECT_EQ(document.Scheme().pickedPath, folder / "mine.col");
    EXPECT_EQ(document.Scheme().stagedPath, temp + "/SkinScheme.col");
    EXPECT_EQ(document.FilesList(), PackageList{temp + "/SkinScheme.col"});
    // A scheme is listed but counts as no slot, and it writes no log line, so the log holds only
    // Start.
    EXPECT_FALSE(document.AllSlotsChosen());
    EXPECT_EQ(Log(), Start);

    // Checking the box again keeps the staged file and its entry.
    editor->SetUseDefaultScheme(true);
    EXPECT_EQ(document.FilesList().size(), 1u);
    EXPECT_EQ(test::ReadFile(temp + "/SkinScheme.col"), "ColourScheme Mine\n");
}

TEST_F(ThemeEditorTest, TextsChangeTheDocumentAndLeavingAFieldLogsIt) {
    editor->SetText(MetadataField::Title, "Осень");
    // Setting a text to its current value notifies nobody, which is why told holds a single
    // change.
    editor->SetText(MetadataField::Title, "Осень"); // unchanged: no redraw
    EXPECT_EQ(told, std::vector{DocumentChange::OfText(MetadataField::Title)});
    // Leaving a field logs every time, even unchanged. Price was never set, yet its exit logs the
    // value 0.
    editor->LogFieldExit(MetadataField::Title);
    editor->LogFieldExit(MetadataField::Title);
    editor->LogFieldExit(MetadataField::Price);
    EXPECT_EQ(editor->Document().Metadata().Title, "Осень");
    EXPECT_EQ(Log(), Start + "The Name of theme change to Осень\n"
                             "The Name of theme change to Осень\n"
                             "The Price of theme change to 0\n");
}

TEST_F(ThemeEditorTest, ChoicesAreRefusedWhileABuildRuns) {
    for (int slot = 0; slot < SlotCount; ++slot)
        editor->ChooseSlotFile(slot, folder / "Ring.MID");
    editor->SetText(MetadataField::Title, "Busy");
    struct Refusals : BuildReporter {
        ThemeEditor* editor;
        std::string source;
        bool refused = false;
        void SetStatus(BuildStatus status) override {
            // Both choices are tried while the build reports InProgress. Since && stops early, the
            // scheme choice runs only when the slot choice was refused.
            if (status == BuildStatus::InProgress)
                refused = !editor->ChooseSlotFile(7, source) && !editor->ChooseColourScheme(source);
        }
        void SetProgress(int) override {}
        void Warn(BuildWarning, const std::string&) override {}
    } reporter;
    reporter.editor = editor.get();
    reporter.source = folder / "Ring.MID";
    // The output folder is the test folder itself, so the archive appears as folder/Busy.sdt.
    BuildOptions options{folder.Path().string(), {}};

    EXPECT_TRUE(editor->Build(options, reporter));
    EXPECT_TRUE(reporter.refused);
    EXPECT_FALSE(editor->Building());
    EXPECT_TRUE(fs::exists(folder / "Busy.sdt"));
}

namespace {

// The entries of an archive as Python's zipfile sees them: name, time, attributes, CRC, method.
std::string ArchiveListing(const std::string& archive) {
    // Each entry's name, time, attributes, method, CRC and size are printed on its own line, so
    // two archives can be compared on their metadata as well as their names.
    auto result = test::Run("/usr/bin/python3 -c 'import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1], metadata_encoding=\"cp866\")\n"
                            "assert z.testzip() is None\n"
                            "for i in z.infolist():\n"
                            "    print(i.filename, i.date_time, i.external_attr, i.internal_attr,\n"
                            "          i.compress_type, i.CRC, i.file_size)' " +
                            test::ShellQuote(archive));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

// Uses zipfile's default name decoding. The members read through it have ASCII names.
std::string Member(const std::string& archive, const std::string& name) {
    auto result = test::Run("/usr/bin/python3 -c 'import sys, zipfile\n"
                            "z = zipfile.ZipFile(sys.argv[1])\n"
                            "sys.stdout.buffer.write(z.read(sys.argv[2]))' " +
                            test::ShellQuote(archive) + " " + test::ShellQuote(name));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

} // namespace

TEST_F(ThemeEditorTest, AnOpenedThemeBuildsAgainByteForByte) {
    test::ScopedTimeZone zone("UTC");
    fs::create_directories(folder / "media");
    fs::create_directories(folder / "first");
    fs::create_directories(folder / "again");
    // All 38 slots in a shuffled order, a custom scheme between them, texts that need escaping.
    std::vector<int> order;
    for (int slot = 0; slot < SlotCount; ++slot)
        order.push_back((slot * 17 + 5) % SlotCount);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int slot = order[i];
        const std::string source = folder / ("media/" + std::to_string(slot) + ".bin");
        // The content grows with the slot, so slot 3 is "slot 3" followed by 300 x's.
        test::WriteFile(source, "slot " + std::to_string(slot) + std::string(slot * 100, 'x'));
        // Seconds run 6, 8, ... 44 and then repeat. They are always even, which a zip entry's
        // two-second time field can hold exactly.
        test::SetLocalMTime(source, 2020, 1, 2, 3, 4, 6 + 2 * int(i % 20));
        editor->ChooseSlotFile(slot, source);
        // The custom scheme is chosen after the 21st slot file, so the list interleaves it with
        // slot files.
        if (i == 20) {
            std::string scheme(DefaultColourScheme);
            // The eight-letter name is replaced by another eight letters, which keeps the length
            // while making the scheme differ from the built-in one.
            scheme.replace(scheme.find("DeepBlue"), 8, "Mine0000");
            test::WriteFile(folder / "media/mine.col", scheme);
            test::SetLocalMTime(folder / "media/mine.col", 2021, 6, 7, 8, 9, 10);
            editor->SetUseDefaultScheme(false);
            editor->ChooseColourScheme(folder / "media/mine.col");
        }
    }
    // Quotes, < and & must be escaped in the descriptor, while the archive's file name keeps them
    // as they are.
    editor->SetText(MetadataField::Title, "Осень \"<&\"");
    editor->SetText(MetadataField::Author, "Морвейн & Co <tm>");
    editor->SetText(MetadataField::Published, "2007-7-30");
    test::QuietReporter reporter;
    ASSERT_TRUE(editor->Build({folder / "first", {}}, reporter));
    const std::string first = folder / "first/Осень \"<&\".sdt";

    // Another run, another staging folder: the theme is opened and built again as it is.
    const std::string otherTemp = folder / "temp2";
    fs::create_directories(otherTemp);
    // A separate editor with its own staging folder opens the theme, so nothing from the first
    // editor's staging can leak into the rebuild.
    ThemeEditor reopened(otherTemp);
    const std::optional<OpenedTheme> opened = reopened.OpenTheme(first);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->AllPlaced());
    EXPECT_TRUE(reopened.Document().AllSlotsChosen());
    EXPECT_FALSE(reopened.Document().Scheme().useDefault);
    // The picked path shown for an opened entry is the archive's path, then "/", then the entry
    // name.
    EXPECT_EQ(reopened.Document().Scheme().pickedPath, first + "/SkinScheme.col");
    EXPECT_EQ(reopened.Document().PickedPath(7), first + "/idle_wallpaper.bin");
    EXPECT_EQ(reopened.Document().Metadata().Author, "Морвейн & Co <tm>");
    ASSERT_TRUE(reopened.Build({folder / "again", {}}, reporter));
    const std::string again = folder / "again/Осень \"<&\".sdt";

    // The descriptor is written by each build, so it carries that build's time.
    const auto withoutDescriptorTime = [](std::string listing) {
        const std::size_t at = listing.find("config.spc (");
        return at == std::string::npos ? listing : listing.erase(at, listing.find(')', at) - at);
    };
    EXPECT_EQ(withoutDescriptorTime(ArchiveListing(again)),
              withoutDescriptorTime(ArchiveListing(first)));
    // The descriptor's bytes must match exactly. Only its entry time may differ.
    EXPECT_EQ(Member(again, "config.spc"), Member(first, "config.spc"));
    EXPECT_EQ(Member(again, "SkinScheme.col"), Member(first, "SkinScheme.col"));
    EXPECT_EQ(Member(again, "preview_animation.bin"), Member(first, "preview_animation.bin"));
}

TEST_F(ThemeEditorTest, AHostileArchiveLeavesTheThemeAsItWas) {
    const std::string archives = folder / "archives";
    // The script writes the hostile archives into the archives folder, and each one is opened
    // below.
    auto made = test::Run("/usr/bin/python3 " KESTROVA_TEST_TOOLS "/make_test_archives.py " +
                          test::ShellQuote(archives));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    editor->ChooseSlotFile(0, folder / "Ring.MID");
    editor->SetText(MetadataField::Title, "Mine");
    // A copy of the document before any attempt, compared after each failed open.
    const ThemeDocument before = editor->Document();
    const std::string log = Log();

    for (const char* name : {"dotdot", "absolute", "folder", "bomb", "crc", "truncated-entry",
                             "encrypted", "not-zip"}) {
        const std::string archive = archives + "/" + name + ".sdt";
        // Each open must throw and leave the list, the picked paths, the title and the log as they
        // were.
        EXPECT_THROW(editor->OpenTheme(archive), KestrovaError) << name;
        EXPECT_EQ(editor->Document().FilesList(), before.FilesList()) << name;
        EXPECT_EQ(editor->Document().PickedPaths(), before.PickedPaths()) << name;
        EXPECT_EQ(editor->Document().Metadata().Title, "Mine") << name;
        EXPECT_EQ(Log(), log) << name;
    }
    // Nothing was written anywhere but where it was before.
    EXPECT_FALSE(fs::exists(folder / "x"));
    // /tmp/x may exist for other reasons, so only a file there holding "outside" counts as written
    // by an open.
    EXPECT_FALSE(fs::exists("/tmp/x") && test::ReadFile("/tmp/x") == "outside");
    std::vector<std::string> staged;
    for (const auto& entry : fs::directory_iterator(temp))
        if (!entry.path().filename().string().starts_with(".kestrova-undo-")) // the history's
            staged.push_back(entry.path().filename().string());
    // Only the one file staged before the attempts may be in staging.
    EXPECT_EQ(staged, std::vector<std::string>{"standard_ringtone.MID"});
}

TEST_F(ThemeEditorTest, AThemeWithoutADescriptorOpensByItsNames) {
    const std::string archives = folder / "archives";
    auto made = test::Run("/usr/bin/python3 " KESTROVA_TEST_TOOLS "/make_test_archives.py " +
                          test::ShellQuote(archives));
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const std::optional<OpenedTheme> opened =
        editor->OpenTheme(archives + "/descriptor-not-xml.sdt");
    ASSERT_TRUE(opened);
    // The descriptor cannot be read, so the slots are filled from the entry names alone, and the
    // problem text explains why.
    EXPECT_EQ(opened->descriptor, DescriptorStatus::Unreadable);
    EXPECT_FALSE(opened->descriptorProblem.empty());
    // Only idle_wallpaper.jpg matched a slot, which leaves every other slot empty and makes slot 7
    // the last picture placed.
    EXPECT_EQ(opened->emptySlots.size(), std::size_t(SlotCount - 1));
    EXPECT_EQ(opened->lastPicture, 7);
    const ThemeDocument& document = editor->Document();
    // With no readable descriptor, the title comes from the archive's file name without .sdt.
    EXPECT_EQ(document.Metadata().Title, "descriptor-not-xml");
    EXPECT_EQ(document.FilesList(), PackageList{temp + "/idle_wallpaper.jpg"});
    EXPECT_EQ(document.SlotChosen()[7], 1);
    EXPECT_TRUE(document.Scheme().useDefault);
    const std::string shown = archives + "/descriptor-not-xml.sdt/idle_wallpaper.jpg";
    // The log line for the placed slot shows the entry's path inside the archive.
    EXPECT_NE(Log().find("\"" + shown + "\" is choosed as idle_wallpaper\n"), std::string::npos);
}

namespace {

// A theme of all 38 slots and a custom scheme, built into folder/built/Opened.sdt.
std::string BuildThemeToOpen(ThemeEditor& editor, const test::TempFolder& folder) {
    // Unlike the byte-for-byte test, this sets no modification times and chooses the scheme after
    // all the slots. It returns the path of the built archive.
    fs::create_directories(folder / "media");
    fs::create_directories(folder / "built");
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::string source = folder / ("media/" + std::to_string(slot) + ".bin");
        test::WriteFile(source, "slot " + std::to_string(slot));
        editor.ChooseSlotFile(slot, source);
    }
    std::string scheme(DefaultColourScheme);
    scheme.replace(scheme.find("DeepBlue"), 8, "Mine0000");
    test::WriteFile(folder / "media/mine.col", scheme);
    editor.SetUseDefaultScheme(false);
    editor.ChooseColourScheme(folder / "media/mine.col");
    editor.SetText(MetadataField::Title, "Opened");
    test::QuietReporter reporter;
    EXPECT_TRUE(editor.Build({folder / "built", {}}, reporter));
    return folder / "built/Opened.sdt";
}

} // namespace

TEST_F(ThemeEditorTest, AFreshlyOpenedThemeHoldsNoWorkUntilSomethingChanges) {
    // The fixture's editor builds the archive once, and each case then opens it in a fresh editor.
    const std::string archive = BuildThemeToOpen(*editor, folder);
    const std::string ring = folder / "Ring.MID";
    const std::string scheme = folder / "media/mine.col";
    struct Case {
        const char* what;
        std::function<void(ThemeEditor&)> change;
    };
    const Case cases[] = {
        {"a text", [](ThemeEditor& e) { e.SetText(MetadataField::Author, "Someone"); }},
        {"a slot's file", [&](ThemeEditor& e) { e.ChooseSlotFile(0, ring); }},
        {"a failed choice", [&](ThemeEditor& e) { e.ChooseSlotFile(1, ring + ".gone"); }},
        {"the built-in scheme", [](ThemeEditor& e) { e.SetUseDefaultScheme(true); }},
        {"another scheme file", [&](ThemeEditor& e) { e.ChooseColourScheme(scheme); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThemeEditor opener(folder / "temp2");
        fs::create_directories(folder / "temp2");
        // The document is reset first, so that it is the open alone that must leave no work
        // behind.
        opener.NewTheme(ThemeMetadata{});
        ASSERT_TRUE(opener.OpenTheme(archive));
        // A theme that was just opened counts as having no work.
        EXPECT_FALSE(opener.HasWork());
        // A failing change is caught, since even a failed choice must count as work.
        try {
            c.change(opener);
        } catch (const KestrovaError&) {
        }
        EXPECT_TRUE(opener.HasWork());
    }
}

TEST_F(ThemeEditorTest, WhatAnObserverThrowsReachesTheCaller) {
    const std::string archive = BuildThemeToOpen(*editor, folder);
    const std::string ring = folder / "Ring.MID";
    fs::create_directories(folder / "out");
    const auto nothing = [](ThemeEditor&) {};
    const auto open = [&](ThemeEditor& e) { e.OpenTheme(archive); };
    struct Case {
        const char* what;
        std::function<void(ThemeEditor&)> prepare; // before the observer fails
        std::function<void(ThemeEditor&)> operation;
    };
    const Case cases[] = {
        {"new theme", nothing, [](ThemeEditor& e) { e.NewTheme(ThemeMetadata{}); }},
        {"text", nothing, [](ThemeEditor& e) { e.SetText(MetadataField::Title, "Another"); }},
        {"slot choice", nothing, [&](ThemeEditor& e) { e.ChooseSlotFile(0, ring); }},
        {"scheme choice", nothing, [&](ThemeEditor& e) { e.ChooseColourScheme(ring); }},
        {"scheme check box", nothing, [](ThemeEditor& e) { e.SetUseDefaultScheme(false); }},
        {"opening", nothing, open},
        {"build", open,
         [&](ThemeEditor& e) {
             test::QuietReporter reporter;
             EXPECT_TRUE(e.Build({folder / "out", {}}, reporter));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "temp2");
        fs::create_directories(folder / "temp2");
        ThemeEditor observed(folder / "temp2");
        bool fail = false;
        int calls = 0;
        // While fail is false, the observer only counts. Once it is set, every call throws.
        observed.Subscribe([&](const DocumentChange&) {
            ++calls;
            if (fail)
                throw std::runtime_error("the view cannot redraw");
        });
        c.prepare(observed);
        fail = true;
        // Calls made during prepare are forgotten, so only the operation's calls are counted.
        calls = 0;
        EXPECT_THROW(c.operation(observed), std::runtime_error);
        // The exception reaches the caller after a single notification, and Building() is false
        // again even when the throw came from inside a build.
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(observed.Building());
    }
}

TEST_F(ThemeEditorTest, AFailedOperationIsReportedOverItsObserversFailure) {
    editor->Subscribe(
        [](const DocumentChange&) { throw std::runtime_error("the view cannot redraw"); });
    // The missing source's StreamError is what the caller sees, not the observer's runtime_error,
    // and the picked path is still recorded.
    EXPECT_THROW(editor->ChooseSlotFile(0, folder / "missing.mid"), StreamError);
    EXPECT_EQ(editor->Document().PickedPath(0), folder / "missing.mid");
}

TEST_F(ThemeEditorTest, EachOperationTellsTheViewsWhatItChanged) {
    const std::string archive = BuildThemeToOpen(*editor, folder);
    const std::string ring = folder / "Ring.MID";
    fs::create_directories(folder / "out");
    const auto nothing = [](ThemeEditor&) {};
    const auto open = [&](ThemeEditor& e) { e.OpenTheme(archive); };
    // Each call returns a lambda holding its own copy of the folder, so it stays valid after the
    // call that made it.
    const auto build = [&](const std::string& outputDir) {
        return [outputDir](ThemeEditor& e) {
            test::QuietReporter reporter;
            e.Build({outputDir, {}}, reporter);
        };
    };
    using Change = DocumentChange;
    struct Case {
        const char* what;
        std::function<void(ThemeEditor&)> prepare;
        std::function<void(ThemeEditor&)> operation;
        std::vector<DocumentChange> told; // empty when the document stays as it was
    };
    const Case cases[] = {
        {"new theme",
         nothing,
         [](ThemeEditor& e) { e.NewTheme(ThemeMetadata{}); },
         {Change::OfWhole()}},
        {"a text",
         nothing,
         [](ThemeEditor& e) { e.SetText(MetadataField::Author, "Someone"); },
         {Change::OfText(MetadataField::Author)}},
        {"a text as it is",
         nothing,
         [](ThemeEditor& e) { e.SetText(MetadataField::Price, "0"); },
         {}},
        {"a slot's file",
         nothing,
         [&](ThemeEditor& e) { e.ChooseSlotFile(5, ring); },
         {Change::OfSlot(5)}},
        {"a choice that fails",
         nothing,
         [&](ThemeEditor& e) { e.ChooseSlotFile(6, ring + ".gone"); },
         {Change::OfSlot(6)}},
        {"a scheme file",
         nothing,
         [&](ThemeEditor& e) { e.ChooseColourScheme(ring); },
         {Change::OfScheme()}},
        {"the check box",
         nothing,
         [](ThemeEditor& e) { e.SetUseDefaultScheme(false); },
         {Change::OfScheme()}},
        {"the check box as it is",
         nothing,
         [](ThemeEditor& e) { e.SetUseDefaultScheme(true); },
         {}},
        {"opening a theme", nothing, open, {Change::OfWhole()}},
        {"a build", open, build(folder / "out"), {Change::OfWhole()}},
        {"a build of an incomplete theme", nothing, build(folder / "out"), {}},
        {"a build that fails", open, build(folder / "missing"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder / "temp2");
        fs::create_directories(folder / "temp2");
        ThemeEditor observed(folder / "temp2");
        std::vector<DocumentChange> changes;
        observed.Subscribe([&](const DocumentChange& change) { changes.push_back(change); });
        c.prepare(observed);
        // Notifications from prepare are dropped, so only the operation's notifications are
        // compared.
        changes.clear();
        // Operations that fail are caught here, because their notifications still have to be
        // checked.
        try {
            c.operation(observed);
        } catch (const KestrovaError&) {
        }
        EXPECT_EQ(changes, c.told);
    }
}
