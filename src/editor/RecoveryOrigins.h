#pragma once
// Where a recovery's files came from. Its project holds each file under the element's name, in
// a folder that restoring it removes, so its marker also names the file each slot's copy was
// made from (the user's file, or the project or theme it was opened from) and the path each
// field showed: a restored theme shows and logs those again, not the recovery's own files.

#include "model/ThemeDocument.h"

#include <array>
#include <string>

struct RecoveryOrigins {
    /// By slot, the sourcePath of its current file; empty where it has none or it is not known.
    std::array<std::string, SlotCount> sources;
    /// By slot, the path its field showed; empty before the first choice.
    std::array<std::string, SlotCount> fields;
    /// The same for the staged custom scheme and CSEdit.
    std::string schemeSource;
    std::string schemeField;

    bool operator==(const RecoveryOrigins&) const = default;
};

/// The origins of document.
RecoveryOrigins OriginsOfDocument(const ThemeDocument& document);

/// The marker's lines that keep origins. A path with a line break cannot stand on its line, and
/// is left out: the restore then shows the recovery's file in its place.
std::string RecoveryOriginsText(const RecoveryOrigins& origins);

/// The origins the marker of the recovery in folder keeps; empty where it keeps none, as a
/// recovery written before they were kept, or when it cannot be read.
RecoveryOrigins ReadRecoveryOrigins(const std::string& folder);
