/*
 * Converts a document's slot sources and field paths to the [sources] and [fields] sections of a
 * recovery marker, and parses them back. OriginsOfDocument collects the values.
 * RecoveryOriginsText writes each section as key=path lines keyed by slot name or scheme.
 * ReadRecoveryOrigins fills whichever section the latest header selects. Anything a line cannot
 * carry reads back empty.
 */
#include "RecoveryOrigins.h"

#include "RecoveryProject.h"
#include "system/FileHandle.h"
#include "system/PathNames.h"
#include "theme/ThemeManifest.h"

#include <fcntl.h>
#include <string_view>

namespace {

constexpr std::string_view SourcesSection = "[sources]";
constexpr std::string_view FieldsSection = "[fields]";
// The key of the custom scheme; the slots' are their resource names, as in theme.ini.
constexpr std::string_view SchemeKey = "scheme";
// Far more than 38 paths and a scheme's take.
constexpr std::size_t MaxMarkerSize = 1 << 20;

// An empty path writes no line, so reading leaves that slot empty as it was; a CR or LF would
// break the line apart, so such a path is dropped too.
void AddLine(std::string& text, std::string_view key, const std::string& path) {
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
        return;
    text.append(key).append("=").append(path).append("\n");
}

} // namespace

RecoveryOrigins OriginsOfDocument(const ThemeDocument& document) {
    RecoveryOrigins origins;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (const SlotFile* file = document.CurrentFile(slot))
            origins.sources[slot] = file->sourcePath;
        origins.fields[slot] = document.PickedPath(slot);
    }
    if (const SlotFile* scheme = document.CurrentFile(SchemeEntry))
        origins.schemeSource = scheme->sourcePath;
    origins.schemeField = document.Scheme().pickedPath;
    return origins;
}

std::string RecoveryOriginsText(const RecoveryOrigins& origins) {
    std::string text;
    const auto section = [&](std::string_view name, const std::array<std::string, SlotCount>& paths,
                             const std::string& scheme) {
        text.append(name).append("\n");
        for (int slot = 0; slot < SlotCount; ++slot)
            AddLine(text, SlotNames[slot], paths[slot]);
        AddLine(text, SchemeKey, scheme);
    };
    section(SourcesSection, origins.sources, origins.schemeSource);
    section(FieldsSection, origins.fields, origins.schemeField);
    return text;
}

RecoveryOrigins ReadRecoveryOrigins(const std::string& folder) {
    RecoveryOrigins origins;
    const std::string path = JoinPath(folder, RecoveryMarkerFile);
    // O_NONBLOCK keeps a FIFO at the marker's name from blocking the open.
    FileHandle file = FileHandle::Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!file.IsOpen())
        return origins;
    // The buffer caps what is read at MaxMarkerSize bytes, and a negative count means the read
    // failed, which yields empty origins.
    std::string text(MaxMarkerSize, '\0');
    const ssize_t got = file.ReadFull(text.data(), text.size());
    if (got < 0)
        return origins;
    text.resize(static_cast<std::size_t>(got));

    std::array<std::string, SlotCount>* slots = nullptr;
    std::string* scheme = nullptr;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // Any header resets the target: an unknown section sets both pointers to null, so its key
        // lines are skipped until a known header appears.
        if (line.starts_with('[')) {
            const bool sources = line == SourcesSection;
            const bool fields = line == FieldsSection;
            slots = sources ? &origins.sources : fields ? &origins.fields : nullptr;
            scheme = sources ? &origins.schemeSource : fields ? &origins.schemeField : nullptr;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!slots || equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::string value(line.substr(equals + 1));
        // scheme is set together with slots, so it is not null here. For example,
        // "scheme=/a/b.ini" under [fields] sets schemeField, while a key SlotFromManifestKey
        // rejects is dropped.
        if (key == SchemeKey)
            *scheme = value;
        else if (const int slot = SlotFromManifestKey(key); slot >= 0)
            (*slots)[static_cast<std::size_t>(slot)] = value;
    }
    return origins;
}
