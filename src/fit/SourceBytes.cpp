#include "SourceBytes.h"

#include "FitError.h"
#include "system/Errors.h"
#include "system/PathNames.h"

#include <cerrno>
#include <cstdint>

namespace {

// Far beyond a photo or a few minutes of sound, and still well within memory.
constexpr std::uint64_t MaxSourceSize = std::uint64_t{512} << 20;

} // namespace

FileBytes ReadSourceBytes(const std::string& path) {
    FileBytes file = FileBytes::Read(path, MaxSourceSize);
    switch (file.State()) {
    case FileBytes::Status::Failed:
        throw StreamError::Open(path, file.Error());
    case FileBytes::Status::NotRegular:
        throw FitError(FitProblem::NotAFile, {FullPath(path)});
    case FileBytes::Status::CutShort:
        throw StreamError::Read();
    case FileBytes::Status::TooLarge:
        throw StreamError::Open(path, EFBIG);
    case FileBytes::Status::Read:
        break;
    }
    return file;
}
