/*
 * Checks the text of a theme's config.spc descriptor: the fixed XML lines around the metadata, one
 * res line per entry named after its last path component, Windows-1251 bytes for texts, escaped
 * markup, and how writing fails. ThemeDescriptorText builds the document as a string from a
 * ThemeMetadata and a list of paths. WriteThemeDescriptor writes that document as config.spc into
 * a folder. It refuses a text the code page cannot hold before the file exists, and it reports
 * file errors as InOutError. Sizes are checked to the byte, so any change to the fixed lines shows
 * up.
 */
#include "theme/ThemeDescriptor.h"

#include "TestSupport.h"
#include "system/Errors.h"
#include "system/SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Clears the three texts that otherwise come with defaults, so only fixed bytes remain;
// ThemeMetadata{} adds "1.0", "240x320 pixels" and "0", 3 + 14 + 1 = 18 bytes, which is why the
// default document is 828 bytes against 810.
ThemeMetadata EmptyTexts() {
    ThemeMetadata texts;
    texts.Version = texts.Resolution = texts.Price = "";
    return texts;
}

// Counts newline bytes only, so a last line without its newline would not be counted.
std::size_t Lines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

} // namespace

TEST(ThemeDescriptor, FixedLinesHaveTheirExactSize) {
    std::string empty = ThemeDescriptorText(EmptyTexts(), {});
    EXPECT_EQ(empty.size(), 810u);
    // 27 lines: the whole document of the next test has 28, one of them its single res entry.
    EXPECT_EQ(Lines(empty), 27u);
    EXPECT_EQ(ThemeDescriptorText(ThemeMetadata{}, {}).size(), 828u);
    // Line ends are a bare LF, and the text ends with one, which Lines relies on to count every
    // line.
    EXPECT_EQ(empty.find('\r'), std::string::npos);
    EXPECT_EQ(empty.back(), '\n');
    EXPECT_EQ(empty.substr(0, 21), "<?xml version=\"1.0\"?>"); // no byte-order mark
}

TEST(ThemeDescriptor, TheWholeDocumentForOneEntry) {
    ThemeMetadata texts;
    texts.Title = "Sky";
    texts.Published = "2008-3-5";
    // Only Title and Published are set: Version, Resolution and Price keep their defaults, while
    // Author, Vendor and URL come out as empty content. The entry loses its folders and keeps its
    // file name.
    EXPECT_EQ(ThemeDescriptorText(texts, {"/opt/kestrova/temp/idle_wallpaper.jpg"}),
              "<?xml version=\"1.0\"?>\n"
              "<?xml-stylesheet type=\"text/xsl\"?>\n"
              "<package>\n"
              "\t<summary>\n"
              "\t\t<watermark\tcontent=\"Watermark\"/>\n"
              "\t\t<headline\tcontent=\"Siemens Downloadable Theme\"/>\n"
              "\t\t<txt name=\"Title:\"\tcontent=\"Sky\"/>\n"
              "\t\t<txt name=\"Author:\"\tcontent=\"\"/>\n"
              "\t\t<txt name=\"Published:\"\tcontent=\"2008-3-5\"/>\n"
              "\t\t<txt name=\"Version:\"\tcontent=\"1.0\"/>\n"
              "\t\t<txt name=\"Resolution:\"\tcontent=\"240x320 pixels\"/>\n"
              "\t\t<txt name=\"Vendor:\"\tcontent=\"\"/>\n"
              "\t\t<txt name=\"Price:\"\tcontent=\"0\"/>\n"
              "\t\t<url name=\"URL:\"\tcontent=\"\"/>\n"
              "\t\t<description\tcontent=\"240x320\"/>\n"
              "\t\t<model\tcontent=\"EL71_2\"/>\n"
              "\t\t<model\tcontent=\"CF130_2\"/>\n"
              "\t\t<model\tcontent=\"swift_2\"/>\n"
              "\t</summary>\n"
              "<format type=\"theme\" version=\"1.1\">\n"
              "\t<res name=\"text_colors\"\tsrc=\"SkinScheme.col\"/>\n"
              "\t<res name=\"idle_wallpaper\"\tsrc=\"idle_wallpaper.jpg\"/>\n"
              "\t<set name=\"screensaver_type\"\tvalue=\"DigitalClock\"/>\n"
              "</format>\n"
              "<summary>\n"
              "\t<copyright\tcontent=\"BenQ Mobile GmbH + Co. OHG\"/>\n"
              "</summary>\n"
              "</package>\n");
}

TEST(ThemeDescriptor, EachEntryAddsOneLineNamedAfterItsLastComponent) {
    struct Case {
        const char* entry;
        const char* base;
        const char* file;
    };
    const std::string empty = ThemeDescriptorText(EmptyTexts(), {});
    // Each case gives a path, the res name, and the src. The res name is the last component up to
    // its first dot, so "wait_animation.old.gif" gives "wait_animation", and a dot in a folder
    // counts for nothing. The src is the whole last component with its case kept.
    for (auto [entry, base, file] : {
             Case{"/opt/k/temp/idle_wallpaper.jpg", "idle_wallpaper", "idle_wallpaper.jpg"},
             Case{"/opt/k/temp/idle_wallpaper.JPG", "idle_wallpaper", "idle_wallpaper.JPG"},
             Case{"/opt/k/temp/standard_ringtone", "standard_ringtone", "standard_ringtone"},
             Case{"/opt/my.files/temp/standard_ringtone", "standard_ringtone", "standard_ringtone"},
             Case{"/opt/k/temp/SkinScheme.col", "SkinScheme", "SkinScheme.col"},
             Case{"config.spc", "config", "config.spc"},
             Case{"/opt/k/temp/wait_animation.old.gif", "wait_animation", "wait_animation.old.gif"},
         }) {
        std::string text = ThemeDescriptorText(EmptyTexts(), {entry});
        // Each entry line costs 23 fixed bytes: 12 for the tab and '<res name="', 7 for the quote,
        // tab and 'src="', and 4 for '"/>' and the newline. For idle_wallpaper.jpg that is 23 + 14
        // + 18 = 55 bytes more than the empty document.
        EXPECT_EQ(text.size(), empty.size() + 23 + std::strlen(base) + std::strlen(file)) << entry;
        EXPECT_NE(text.find(std::string("\t<res name=\"") + base + "\"\tsrc=\"" + file + "\"/>\n"),
                  std::string::npos)
            << entry;
        EXPECT_EQ(text.find("/opt"), std::string::npos) << entry;
    }
}

TEST(ThemeDescriptor, EntriesKeepTheirOrderAndRepeats) {
    // Entries come out in the order given, and a second ringtone with the same base name is kept
    // as a line of its own; 27 fixed lines plus 3 entries make 30.
    std::string text =
        ThemeDescriptorText(ThemeMetadata{}, {"/t/standard_ringtone.mid", "/t/SkinScheme.col",
                                              "/t/standard_ringtone.mp3"});
    std::size_t first = text.find("src=\"standard_ringtone.mid\"");
    std::size_t scheme = text.find("<res name=\"SkinScheme\"\tsrc=\"SkinScheme.col\"");
    std::size_t second = text.find("src=\"standard_ringtone.mp3\"");
    EXPECT_LT(first, scheme);
    EXPECT_LT(scheme, second);
    EXPECT_EQ(Lines(text), 30u);
}

TEST(ThemeDescriptor, CyrillicTextsAreWrittenInWindows1251) {
    ThemeMetadata texts;
    texts.Title = "Зима";
    std::string text = ThemeDescriptorText(texts, {});
    // Each of the four Cyrillic letters becomes a single byte of the code page.
    EXPECT_NE(text.find("content=\"\xC7\xE8\xEC\xE0\"/>"), std::string::npos);
}

TEST(ThemeDescriptor, MarkupInTextsIsEscapedAndReadsBackWithAnXmlParser) {
    test::TempFolder folder;
    ThemeMetadata texts;
    texts.Title = "Tom & \"Jerry\" <2>";
    texts.Url = "http://x.org/?a=1&b=2";
    // The parser's decoding of the entities must give back the raw texts. The entry's src is the
    // second res, after the fixed text_colors one, hence index 1.
    WriteThemeDescriptor(texts, {folder / "a&b.png"}, folder.Path().string());
    std::string script = "import sys, xml.etree.ElementTree as ET\n"
                         "root = ET.parse(sys.argv[1]).getroot()\n"
                         "print(root.find(\"summary/txt[@name='Title:']\").get('content'))\n"
                         "print(root.find(\"summary/url\").get('content'))\n"
                         "print(root.findall('format/res')[1].get('src'))\n";
    test::CommandResult result = test::Run("/usr/bin/python3 -c " + test::ShellQuote(script) + " " +
                                           test::ShellQuote(folder / "config.spc"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "Tom & \"Jerry\" <2>\nhttp://x.org/?a=1&b=2\na&b.png\n");
}

TEST(ThemeDescriptor, ATextWindows1251CannotHoldIsRefusedBeforeTheFileIsCreated) {
    test::TempFolder folder;
    ThemeMetadata texts;
    texts.Author = "Ann ✓";
    try {
        WriteThemeDescriptor(texts, {}, folder.Path().string());
        FAIL() << "no error";
    } catch (const EncodingError& e) {
        // The message names the field by its Russian label and quotes the one character the code
        // page lacks.
        EXPECT_STREQ(e.what(), "The field \"Автор\" holds the character \"✓\", which the theme's "
                               "code page Windows-1251 cannot represent");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "config.spc"));
}

TEST(ThemeDescriptor, FileErrorsAreTextFileErrors) {
    test::TempFolder folder;
    try {
        // The folder does not exist, so creating the file fails, and the error keeps the system's
        // code.
        WriteThemeDescriptor(ThemeMetadata{}, {}, folder / "missing");
        FAIL() << "no error";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.Code(), 2);
    }

    // Sys calls replaced below are restored when restore leaves scope; every write fails as a full
    // disk would, and the message is the one given for ENOSPC.
    test::ScopedSystemCalls restore;
    Sys.Write = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    try {
        WriteThemeDescriptor(ThemeMetadata{}, {}, folder.Path().string());
        FAIL() << "no error";
    } catch (const InOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
}
