#pragma once
// When two entry names are the same.

#include <string_view>

/// Two entry names are the same when equal with ASCII letters compared without case.
bool SameEntryName(std::string_view a, std::string_view b);
