/*
 * Helpers for the FFmpeg wrappers: a seek over bytes in memory, an error code as text, and
 * silencing FFmpeg's log once.
 */
#include "FfmpegHandles.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <mutex>

std::int64_t SeekInMemory(std::int64_t offset, int whence, std::size_t& position, std::size_t size,
                          std::size_t furthest) {
    const auto end = static_cast<std::int64_t>(size);
    std::int64_t target = 0;
    // A forced seek is treated like any other.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return end;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<std::int64_t>(position) + offset;
        break;
    case SEEK_END:
        target = end + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // With size 100 and furthest 100, SEEK_END with offset 10 aims at 110 and fails, leaving
    // position as it was.
    if (target < 0 || static_cast<std::uint64_t>(target) > furthest)
        return AVERROR(EINVAL);
    position = static_cast<std::size_t>(target);
    return target;
}

std::string FfmpegReason(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

void QuietFfmpeg() {
    static std::once_flag quiet;
    // call_once sets the level a single time even when several threads call together.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}
