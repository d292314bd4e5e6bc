#include "ArchiveOutput.h"

#include "ZipRecords.h"
#include "system/Errors.h"

namespace {

constexpr std::uint64_t MessagesEvery = 1024;

} // namespace

std::string TooLargeMessage(const std::string& path) {
    return "File too large for a theme archive: \"" + path + "\"";
}

ArchiveOutput::ArchiveOutput(std::string zipName, std::function<void()> processMessages)
    : zipName_(std::move(zipName)), subject_(zipName_),
      processMessages_(std::move(processMessages)) {
    // An archive is read before it is replaced, for its entries, so it is not locked against
    // another reader; whatever stands at the name is renamed over.
    if (int error = file_.Create(zipName_, {.earlier = EarlierFile::Replaced}))
        throw StreamError::Create(zipName_, error);
}

ArchiveOutput::~ArchiveOutput() = default;

void ArchiveOutput::Write(const void* data, std::size_t size) {
    if (offset_ + size > zip::Limit)
        throw ZipError(TooLargeMessage(subject_));
    if (file_.File().WriteAll(data, size) != 0)
        throw StreamError::Write();
    offset_ += size;
    // The window gets its turn after every 1,024 bytes, however the output was cut into writes.
    while (offset_ >= nextMessages_) {
        nextMessages_ += MessagesEvery;
        if (processMessages_)
            processMessages_();
    }
}

void ArchiveOutput::WriteAt(const std::string& bytes, std::uint64_t offset) {
    if (file_.File().WriteAllAt(bytes.data(), bytes.size(), static_cast<off_t>(offset)) != 0)
        throw StreamError::Write();
}

void ArchiveOutput::KeepMode(unsigned mode) {
    // A best effort: the archive is complete without it.
    file_.SetMode(static_cast<mode_t>(mode));
}

void ArchiveOutput::Commit() {
    if (file_.Finish(Flush::ToDisk) != 0)
        throw StreamError::Write();
    if (int error = file_.Commit())
        throw InOutError::FromErrno(error);
}
