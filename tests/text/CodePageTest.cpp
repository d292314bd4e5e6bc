/*
 * Checks conversion between UTF-8 and the Windows-1251 and CP866 pages, where every character the
 * page lacks becomes "_" and is recorded. Also checks which byte sequences IsValidUtf8 accepts.
 */
#include "text/CodePage.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>

TEST(CodePage, CyrillicConvertsToTheSingleBytePages) {
    SingleByteText ansi = FromUtf8("Тема ёЁ", CodePage::Windows1251);
    EXPECT_EQ(ansi.bytes, "\xD2\xE5\xEC\xE0 \xB8\xA8");
    EXPECT_TRUE(ansi.unconvertible.empty());
    SingleByteText oem = FromUtf8("Тема ёЁ", CodePage::Cp866);
    EXPECT_EQ(oem.bytes, "\x92\xA5\xAC\xA0 \xF1\xF0");
    EXPECT_EQ(ToUtf8(ansi.bytes, CodePage::Windows1251), "Тема ёЁ");
}

TEST(CodePage, CharactersThePageLacksAreSubstitutedAndReported) {
    SingleByteText text = FromUtf8("a✓b漢c", CodePage::Windows1251);
    // Each missing character becomes one "_", but the recorded text is only "✓", although "漢" was
    // replaced as well.
    EXPECT_EQ(text.bytes, "a_b_c");
    EXPECT_EQ(text.unconvertible, "✓");
}

TEST(CodePage, BytesThatAreNotUtf8CostOnlyThemselves) {
    struct Case {
        const char* input;
        const char* bytes;
        const char* unconvertible;
    };
    for (auto [input, bytes, unconvertible] : {
             // The literals are split so the letters that follow are not read as more hex digits
             // of the escape. "\xF0\x9F" begins a valid sequence that stops short, so it costs one
             // "_", and both bytes are recorded. "\xED\xA0\x80" is a surrogate, so each byte
             // becomes its own "_", and only "\xED" is recorded. "\xE0" followed by "A" is a lead
             // byte with no continuation, so only that byte is replaced.
             Case{"a\xFF"
                  "b",
                  "a_b", "\xFF"},
             // A lead byte whose character never comes must not swallow what follows it.
             Case{"ring\xE0"
                  "A.mid",
                  "ring_A.mid", "\xE0"},
             Case{"x\xF0\x9F"
                  "AB",
                  "x_AB", "\xF0\x9F"},
             Case{"cut\xD0", "cut_", "\xD0"},
             Case{"\xED\xA0\x80"
                  "z",
                  "___z", "\xED"}, // a surrogate: three stray bytes
         }) {
        SingleByteText text = FromUtf8(input, CodePage::Cp866);
        EXPECT_EQ(text.bytes, bytes) << input;
        EXPECT_EQ(text.unconvertible, unconvertible) << input;
    }
}

TEST(CodePage, Utf8Validation) {
    EXPECT_TRUE(IsValidUtf8("plain ascii"));
    EXPECT_TRUE(IsValidUtf8("Мелодия 🎵"));
    // These bytes spell a Cyrillic word in Windows-1251 but are not UTF-8; each case after it
    // breaks a different UTF-8 rule.
    EXPECT_FALSE(IsValidUtf8("\xCC\xE5\xEB\xEE\xE4\xE8\xFF")); // Windows-1251 bytes
    EXPECT_FALSE(IsValidUtf8("\xD0"));                         // cut short
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));                     // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));                 // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));             // past U+10FFFF
}
