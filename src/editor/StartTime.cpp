/*
 * Breaks a Unix time into UTC calendar fields with gmtime_r, reads the current clock that way, and
 * formats a publication date from those fields.
 */
#include "StartTime.h"

UtcTime UtcTimeFromUnix(std::time_t time) {
    std::tm parts{};
    gmtime_r(&time, &parts);
    // tm_year counts from 1900 and tm_mon from 0, so tm_year 108 and tm_mon 2 give year 2008,
    // month 3.
    return UtcTime{
        static_cast<unsigned>(parts.tm_year + 1900), static_cast<unsigned>(parts.tm_mon + 1),
        static_cast<unsigned>(parts.tm_mday),        static_cast<unsigned>(parts.tm_hour),
        static_cast<unsigned>(parts.tm_min),         static_cast<unsigned>(parts.tm_sec)};
}

UtcTime ReadUtcClock() {
    return UtcTimeFromUnix(std::time(nullptr));
}

std::string DefaultPublicationDate(const UtcTime& time) {
    return std::to_string(time.year) + "-" + std::to_string(time.month) + "-" +
           std::to_string(time.day);
}
