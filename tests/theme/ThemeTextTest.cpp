// Texts a theme cannot carry are refused with a message naming them, and before a build has
// written anything.

#include "theme/ThemeText.h"

#include "QuietReporter.h"
#include "TestSupport.h"
#include "model/WorkUnit.h"
#include "system/Errors.h"
#include "theme/Staging.h"
#include "theme/ThemeBuild.h"
#include "theme/ThemeDescriptor.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The message of the EncodingError that f throws, or "" when it throws none.
template <typename F> std::string EncodingErrorOf(F f) {
    // Only EncodingError is caught; any other exception passes through and fails the test.
    try {
        f();
    } catch (const EncodingError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(ThemeText, ControlCharactersAndCharactersTheCodePageLacksAreRefused) {
    struct Case {
        std::string text;
        CodePage page;
        std::string message; // after "The text "; empty when the text is accepted
    };
    // Tab is accepted, while other C0 controls and DEL are refused. ё, № and € fit Windows-1251,
    // and ё and № fit CP866, which lacks € just as Windows-1251 lacks ╬.
    const Case cases[] = {
        {"Зима\tНочь ~!", CodePage::Windows1251, ""},
        {"Зима ё № €", CodePage::Windows1251, ""},
        {"Зима ё №", CodePage::Cp866, ""},
        {std::string("a\0b", 3), CodePage::Windows1251,
         "holds the control character U+0000, which a theme's texts cannot hold"},
        {"a\nb", CodePage::Cp866,
         "holds the control character U+000A, which a theme's texts cannot hold"},
        {"a\rb", CodePage::Windows1251,
         "holds the control character U+000D, which a theme's texts cannot hold"},
        {"\x1F", CodePage::Windows1251,
         "holds the control character U+001F, which a theme's texts cannot hold"},
        {"a\x7F", CodePage::Windows1251,
         "holds the control character U+007F, which a theme's texts cannot hold"},
        {"€", CodePage::Cp866,
         "holds the character \"€\", which the archive's code page CP866 cannot represent"},
        {"╬", CodePage::Windows1251,
         "holds the character \"╬\", which the theme's code page Windows-1251 cannot represent"},
    };
    for (const Case& c : cases) {
        std::string message = EncodingErrorOf([&] { ThemeTextBytes(c.text, c.page, "The text"); });
        // Messages start with the label the caller passes, here "The text"; the code-page message
        // names either the theme's or the archive's page.
        EXPECT_EQ(message, c.message.empty() ? "" : "The text " + c.message) << c.text;
    }
    // Accepted text comes back as code-page bytes, one per letter, with the tab kept.
    EXPECT_EQ(ThemeTextBytes("Зима\t1", CodePage::Windows1251, "x"), "\xC7\xE8\xEC\xE0\t1");
    EXPECT_EQ(ThemeTextBytes("Зима", CodePage::Cp866, "x"), "\x87\xA8\xAC\xA0");
}

TEST(ThemeText, ABuildRefusesABadTextBeforeWritingAnything) {
    test::TempFolder root;
    const std::string temp = root / "temp";
    const std::string out = root / "out";
    fs::create_directories(temp);
    fs::create_directories(out);
    ThemeDocument state(temp);
    // Every slot gets a staged file, so only a text can stop the build.
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::string source = root / std::to_string(slot);
        test::WriteFile(source, "x");
        state.RecordChoice(slot, {source, StageSlotFile(temp, slot, source)}, true);
    }
    // Snapshots of the package list and the staged folder, taken before any case, to show that no
    // case changes them.
    const PackageList listed = state.FilesList();
    std::vector<fs::path> staged;
    for (const auto& entry : fs::directory_iterator(temp))
        staged.push_back(entry.path());
    std::sort(staged.begin(), staged.end());

    struct Case {
        std::string ThemeMetadata::*field;
        std::string text;
        std::string message;
        bool fileName = false; // a title the descriptor could carry, but no file name
    };
    const Case cases[] = {
        {&ThemeMetadata::Title, std::string("Зима\0.txt", 9),
         "The field \"Название\" holds the control character U+0000, which a theme's texts "
         "cannot hold"},
        {&ThemeMetadata::Author, "Ann\nBob",
         "The field \"Автор\" holds the control character U+000A, which a theme's texts cannot "
         "hold"},
        {&ThemeMetadata::Url, "http://x.org/\x7F",
         "The field \"URL\" holds the control character U+007F, which a theme's texts cannot "
         "hold"},
        {&ThemeMetadata::Vendor, "Ann ✓",
         "The field \"Продавец\" holds the character \"✓\", which the theme's code page "
         "Windows-1251 cannot represent"},
        {&ThemeMetadata::Title, "Зима/Лето",
         "The field \"Название\" holds the character \"/\", which a file name cannot hold", true},
        {&ThemeMetadata::Title, "../Зима",
         "The field \"Название\" holds the character \"/\", which a file name cannot hold", true},
        {&ThemeMetadata::Title, ".",
         "The field \"Название\" holds nothing but the character \".\", which alone cannot make "
         "a file name",
         true},
        {&ThemeMetadata::Title, "...",
         "The field \"Название\" holds nothing but the character \".\", which alone cannot make "
         "a file name",
         true},
    };
    for (const Case& c : cases) {
        ThemeMetadata texts;
        // A valid title each time, so in the cases for other fields only that field is bad.
        texts.Title = "Зима";
        texts.*c.field = c.text;
        state.SetTexts(texts);
        test::QuietReporter reporter;

        // CheckThemeTexts refuses controls and missing characters, but not what only a file name
        // cannot hold. The build refuses both, with the same message.
        EXPECT_EQ(EncodingErrorOf([&] { CheckThemeTexts(state.Metadata()); }),
                  c.fileName ? "" : c.message);
        EXPECT_EQ(EncodingErrorOf([&] {
                      BuildTheme(state, BuildOptions{out, {}}, reporter);
                  }),
                  c.message);

        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(temp))
            left.push_back(entry.path());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, staged) << c.message; // no scheme, no descriptor
        // Nothing in out and the package list unchanged: the refusal came before the build wrote
        // or recorded anything.
        EXPECT_TRUE(fs::is_empty(out)) << c.message;
        EXPECT_EQ(state.FilesList(), listed) << c.message;
    }
}
