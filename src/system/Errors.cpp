/*
 * Builds the texts of the user-facing errors. Stream errors name the full path and the system's
 * reason, and text-file errors turn a code into a fixed message. POSIX errors are first mapped
 * onto those codes, and SystemReason and ErrorBoxText tidy the text's end.
 */
#include "Errors.h"

#include "PathNames.h"

#include <cerrno>
#include <cstring>

namespace {

std::string InOutMessage(int code) {
    switch (code) {
    case ioFileNotFound:
        return "File not found";
    case ioInvalidFilename:
        return "Invalid filename";
    case ioTooManyOpenFiles:
        return "Too many open files";
    case ioAccessDenied:
        return "File access denied";
    case ioReadBeyondEnd:
        return "Read beyond end of file";
    case ioDiskFull:
        return "Disk full";
    case ioInvalidNumericInput:
        return "Invalid numeric input";
    // Codes without a message here fall through to a number. ioSharingViolation reads "I/O error
    // 32" and ioFileNotOpen reads "I/O error 103".
    default:
        return "I/O error " + std::to_string(code);
    }
}

} // namespace

StreamError StreamError::Open(const std::string& path, int error) {
    return StreamError("Cannot open file \"" + FullPath(path) + "\". " + SystemReason(error));
}

StreamError StreamError::Create(const std::string& path, int error) {
    return StreamError("Cannot create file \"" + FullPath(path) + "\". " + SystemReason(error));
}

StreamError StreamError::Read() {
    return StreamError("Stream read error");
}

StreamError StreamError::Write() {
    return StreamError("Stream write error");
}

// Delegates to the private constructor, so a code's message and the code stored always agree.
InOutError::InOutError(int code) : InOutError(code, InOutMessage(code)) {}

InOutError::InOutError(int code, const std::string& message)
    : KestrovaError(message), code_(code) {}

// Several errnos fold into one code. EWOULDBLOCK and EBUSY, a lock held elsewhere, both become
// ioSharingViolation (32).
InOutError InOutError::FromErrno(int error) {
    switch (error) {
    case ENOENT:
        return InOutError(ioFileNotFound);
    case ENAMETOOLONG:
    case ENOTDIR:
    case EINVAL:
    case EILSEQ:
        return InOutError(ioInvalidFilename);
    case EMFILE:
    case ENFILE:
        return InOutError(ioTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
        return InOutError(ioAccessDenied);
    case ENOSPC:
    case EDQUOT:
        return InOutError(ioDiskFull);
    case EWOULDBLOCK:
    case EBUSY:
        return InOutError(ioSharingViolation);
    case EBADF:
        return InOutError(ioFileNotOpen);
    default:
        // The errno itself, spelled out: its value may collide with a code that has a message.
        return InOutError(error, "I/O error " + std::to_string(error));
    }
}

std::string SystemReason(int error) {
    // The trailing period is stripped because callers place the reason inside a sentence of their
    // own, and ErrorBoxText adds the final period.
    std::string reason = std::strerror(error);
    while (!reason.empty() &&
           (reason.back() == ' ' || reason.back() == '\t' || reason.back() == '\r' ||
            reason.back() == '\n' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

std::string ErrorBoxText(const std::string& message) {
    // The cast makes bytes above 127 count as greater than '.', so a message ending in a non-ASCII
    // letter gets a period. "I/O error 32" gains one because '2' > '.', while an empty message
    // stays empty.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}
