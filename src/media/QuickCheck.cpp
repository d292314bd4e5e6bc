/*
 * Plugs a header-only picture reader into the shared element and theme checks: ReadStructure
 * copies format, size and frame count into the facts and calls a file damaged when its structure
 * ends early.
 */
#include "QuickCheck.h"

#include "PictureStructure.h"

namespace {

PictureReading ReadStructure(std::string_view bytes, ElementFacts& facts) {
    const PictureStructure structure = ReadPictureStructure(bytes);
    facts.format = structure.format;
    facts.width = structure.width;
    facts.height = structure.height;
    facts.frames = structure.frames;
    return structure.complete ? PictureReading::Whole : PictureReading::Damaged;
}

} // namespace

ElementReport QuickCheckElement(int slot, const std::string& path) {
    return CheckElementFile(slot, path, ReadStructure);
}

ThemeReport QuickCheckTheme(const ThemeFiles& files) {
    return CheckThemeFiles(files, ReadStructure);
}
