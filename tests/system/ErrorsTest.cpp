/*
 * Checks the error texts: when a period is added to a message shown in the error box, which
 * numeric code and message each errno maps to, and how stream errors word the path and the
 * system's reason.
 */
#include "system/Errors.h"

#include <cerrno>
#include <gtest/gtest.h>

TEST(ErrorBoxText, PeriodOnlyAfterCharactersAboveTheDot) {
    struct Case {
        const char* message;
        const char* shown;
    };
    for (auto [message, shown] : {
             // A period follows only a last byte above "." (0x2E). "/" is 0x2F and gets one, while
             // ",", "-" and ")" fall below it and get none; a Cyrillic letter's last UTF-8 byte is
             // above it too, and an empty message stays empty.
             Case{"", ""},
             Case{"Stream write error", "Stream write error."},
             Case{"I/O error 32", "I/O error 32."},
             Case{"Done.", "Done."},
             Case{"Сделано!!!", "Сделано!!!"},
             Case{"a,", "a,"},
             Case{"a-", "a-"},
             Case{"(a)", "(a)"},
             Case{"trailing ", "trailing "},
             Case{"Файл", "Файл."}, // a Cyrillic letter ends in a byte above "."
             Case{"a/", "a/."},
         })
        EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

TEST(InOutError, PosixErrorsMapToCodesOfTheSameMeaning) {
    struct Case {
        int error;
        int code;
        const char* message;
    };
    for (auto [error, code, message] : {
             // Most values map to codes of the same meaning, and ENAMETOOLONG counts as an invalid
             // filename. EWOULDBLOCK and EBADF get the plain "I/O error N" text with codes 32 and
             // 103.
             Case{ENOENT, 2, "File not found"}, Case{ENAMETOOLONG, 3, "Invalid filename"},
             Case{EMFILE, 4, "Too many open files"}, Case{EACCES, 5, "File access denied"},
             Case{EROFS, 5, "File access denied"}, Case{ENOSPC, 101, "Disk full"},
             Case{EWOULDBLOCK, 32, "I/O error 32"}, Case{EBADF, 103, "I/O error 103"},
             Case{EIO, EIO, "I/O error 5"}, // not "File access denied", though EIO is 5
         }) {
        InOutError e = InOutError::FromErrno(error);
        EXPECT_EQ(e.Code(), code) << error;
        EXPECT_STREQ(e.what(), message) << error;
    }
}

TEST(StreamError, MessagesNameThePathAndTheSystemsReason) {
    // The path appears in double quotes, followed by the system's text for the errno value.
    EXPECT_STREQ(StreamError::Open("/a/b.mid", ENOENT).what(),
                 "Cannot open file \"/a/b.mid\". No such file or directory");
    EXPECT_STREQ(StreamError::Create("/t/x", EACCES).what(),
                 "Cannot create file \"/t/x\". Permission denied");
    EXPECT_STREQ(StreamError::Read().what(), "Stream read error");
    EXPECT_STREQ(StreamError::Write().what(), "Stream write error");
}
