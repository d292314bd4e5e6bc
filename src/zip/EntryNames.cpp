/*
 * Entry name equality, delegated to the ASCII case-insensitive comparison.
 */
#include "EntryNames.h"

#include "text/AsciiCase.h"

bool SameEntryName(std::string_view a, std::string_view b) {
    return SameIgnoringAsciiCase(a, b);
}
