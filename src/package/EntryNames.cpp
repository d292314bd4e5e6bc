/*
 * Compares archive entry names, ignoring ASCII letter case.
 */
#include "EntryNames.h"

#include "AsciiCase.h"

bool SameEntryName(std::string_view a, std::string_view b) {
    return SameIgnoringAsciiCase(a, b);
}
