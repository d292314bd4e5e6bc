/*
 * Converts between Unix times and packed DOS date-times in local time. The forward conversion
 * gives nothing outside 1980..2107, and the reverse rebuilds the time through mktime.
 */
#include "DosTime.h"

std::optional<std::uint32_t> DosDateTimeFromUnix(std::time_t time) {
    std::tm local{};
    if (!localtime_r(&time, &local))
        return std::nullopt;
    int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107)
        return std::nullopt;
    // For example, 15 March 2024 packs as (44 << 9) | (3 << 5) | 15 = 22639.
    std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) << 9) |
                                                    ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Seconds are halved, so 13:45:31 packs as (13 << 11) | (45 << 5) | 15 = 28079, and an odd
    // second is lost.
    std::uint32_t clock = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                                     (local.tm_sec / 2));
    return date << 16 | clock;
}

std::time_t UnixFromDosDateTime(std::uint32_t dosDateTime) {
    std::uint32_t date = dosDateTime >> 16;
    std::uint32_t clock = dosDateTime & 0xFFFF;
    std::tm local{};
    local.tm_year = static_cast<int>((date >> 9) + 1980 - 1900);
    local.tm_mon = static_cast<int>(((date >> 5) & 0x0F)) - 1;
    local.tm_mday = static_cast<int>(date & 0x1F);
    local.tm_hour = static_cast<int>(clock >> 11);
    local.tm_min = static_cast<int>((clock >> 5) & 0x3F);
    local.tm_sec = static_cast<int>((clock & 0x1F) * 2);
    // A value of -1 lets mktime decide whether summer time applied on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}
