/*
 * Assigns archive entries to slots in three passes. First, each entry's slot comes from its base
 * name, and entries are indexed by lowercased name. Then resource lines add slot entries in line
 * order. Next, slot entries no line named follow in archive order, and the rest, save the scheme
 * and descriptor, are unmatched. Finally, slots no assignment fills are listed.
 */
#include "SlotMatching.h"

#include "ColourScheme.h"
#include "ThemeDescriptor.h"
#include "model/WorkUnit.h"
#include "system/PathNames.h"
#include "text/AsciiCase.h"
#include "zip/EntryNames.h"

#include <array>
#include <string>
#include <unordered_map>

namespace {

// The name without its extension is compared to each slot name; -1 means none matched.
int SlotOfEntry(std::string_view name) {
    std::string_view base = StripExtension(name);
    for (int slot = 0; slot < SlotCount; ++slot)
        if (SameEntryName(base, SlotNames[slot]))
            return slot;
    return -1;
}

} // namespace

SlotMatching MatchSlots(const ThemeArchive& archive, const std::vector<ResourceLine>& resources) {
    const std::vector<ThemeArchiveEntry>& entries = archive.entries;
    std::vector<int> slotOf(entries.size());
    // Entry names are unique, letter case ignored, so a folded name finds at most one.
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        slotOf[i] = SlotOfEntry(entries[i].name);
        byName.emplace(AsciiLowered(entries[i].name), i);
    }

    SlotMatching matching;
    // Set for any entry a line names, slot or not, so pass two skips it.
    std::vector<bool> named(entries.size());
    for (std::size_t line = 0; line < resources.size(); ++line) {
        auto found = byName.find(AsciiLowered(resources[line].src));
        if (found == byName.end()) {
            matching.unknownResources.push_back(line);
            continue;
        }
        // A file chosen again adds a line but no second entry; it is staged once, where the
        // archive has it.
        if (slotOf[found->second] >= 0 && !named[found->second])
            matching.assignments.push_back({slotOf[found->second], found->second});
        named[found->second] = true;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (slotOf[i] >= 0) {
            if (!named[i])
                matching.assignments.push_back({slotOf[i], i});
        } else if (!SameEntryName(entries[i].name, ColourSchemeFileName) &&
                   !SameEntryName(entries[i].name, ThemeDescriptorFileName)) {
            matching.unmatchedEntries.push_back(i);
        }
    }
    // A slot with two entries of different extensions appears twice in assignments but counts as
    // filled once.
    std::array<bool, SlotCount> filled{};
    for (const SlotAssignment& assignment : matching.assignments)
        filled[assignment.slot] = true;
    for (int slot = 0; slot < SlotCount; ++slot)
        if (!filled[slot])
            matching.emptySlots.push_back(slot);
    return matching;
}
