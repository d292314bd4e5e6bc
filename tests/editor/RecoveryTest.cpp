// The recovery's folders and its saver: one folder per running editor, what dead ones left found
// at the next start, and the theme written off the caller's thread, once per burst of changes.

#include "TestSupport.h"
#include "editor/RecoveryFolder.h"
#include "editor/RecoverySaver.h"
#include "system/Errors.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

ThemeDocument Titled(const std::string& title) {
    ThemeMetadata texts;
    texts.Title = title;
    return ThemeDocument("temp", texts);
}

} // namespace

TEST(RecoveryFolder, EachEditorHasItsOwnAndOnlyWhatDeadOnesLeftIsFound) {
    test::TempFolder state;
    auto first = std::make_unique<RecoveryFolder>(state / "kestrova");
    RecoveryFolder second(state / "kestrova");
    EXPECT_NE(first->Path(), second.Path());
    EXPECT_EQ(first->Path(), first->Path());
    test::WriteFile(first->Path() + "/" + RecoveryCompleteFile, "[theme]\n");
    test::WriteFile(second.Path() + "/" + RecoveryCompleteFile, "[theme]\n");
    // Left by an editor that was killed before its first whole recovery.
    fs::create_directories(state / "kestrova/recovery-Half00");
    // Running editors' folders are theirs.
    EXPECT_EQ(FindLeftRecoveries(state / "kestrova"), std::vector<std::string>{});

    const std::string left = first->Path();
    first.reset(); // its editor ends, or is killed: the lock goes with it, the folder stays
    EXPECT_EQ(FindLeftRecoveries(state / "kestrova"), std::vector<std::string>{left});

    second.Remove();
    EXPECT_FALSE(fs::exists(state / "kestrova" / fs::path(left).filename() / "x"));
    EXPECT_EQ(FindLeftRecoveries(state / "kestrova"), std::vector<std::string>{left});
    EXPECT_EQ(FindLeftRecoveries(state / "nowhere"), std::vector<std::string>{});
}

TEST(RecoveryFolder, AStateFolderThatCannotBeMadeIsNamed) {
    test::TempFolder state;
    test::WriteFile(state / "file", "not a folder");
    RecoveryFolder folder(state / "file/kestrova");
    EXPECT_THROW(folder.Path(), KestrovaError);
}

TEST(RecoverySaver, ABurstOfChangesIsWrittenOnceAsItsLast) {
    std::mutex mutex;
    std::vector<std::string> written;
    {
        RecoverySaver saver(
            [&](const ThemeDocument& document) {
                std::lock_guard lock(mutex);
                written.push_back(document.Metadata().Title);
            },
            std::chrono::milliseconds(200), std::chrono::seconds(10));
        std::string title;
        for (char c : std::string("Autumn")) {
            title += c;
            saver.Post(Titled(title));
        }
        saver.Flush();
        EXPECT_EQ(written, std::vector<std::string>{"Autumn"});
        // What is posted last before the window closes is written on the way out.
        saver.Post(Titled("Winter"));
    }
    EXPECT_EQ(written, (std::vector<std::string>{"Autumn", "Winter"}));
}

TEST(RecoverySaver, AFailedWriteIsNamedAndTheNextOneWritesAllTheSame) {
    std::atomic<int> calls = 0;
    RecoverySaver saver(
        [&](const ThemeDocument& document) {
            ++calls;
            if (document.Metadata().Title == "bad")
                throw KestrovaError("Cannot create file \"x\". No space left on device");
        },
        std::chrono::milliseconds(1));
    saver.Post(Titled("bad"));
    saver.Flush();
    EXPECT_EQ(saver.LastProblem(), "Cannot create file \"x\". No space left on device");
    saver.Post(Titled("good"));
    saver.Flush();
    EXPECT_EQ(saver.LastProblem(), "");
    EXPECT_EQ(calls, 2);
}
