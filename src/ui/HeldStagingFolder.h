#pragma once
// The editor's staging folder, held with an flock for as long as the editor runs, as
// kestrova-build holds its own: a second editor started from the same program folder finds it
// held and stages into a private folder instead (PrivateStagingFolder), so that neither one's
// build deletes what the other staged. Whoever takes the folder first removes the hidden
// temporaries that a copy killed in the middle of a write left in it.

#include "editor/PrivateStagingFolder.h"
#include "system/FileHandle.h"

#include <optional>
#include <string>

class HeldStagingFolder {
public:
    /// Takes folder, or a private folder when another running editor holds it. A folder that
    /// cannot be opened (a missing one) is staged into all the same, so every choice names what
    /// is wrong with it. Never throws: a private folder that cannot be made is Problem().
    explicit HeldStagingFolder(const std::string& folder);
    HeldStagingFolder(const HeldStagingFolder&) = delete;
    HeldStagingFolder& operator=(const HeldStagingFolder&) = delete;

    /// Where to stage: folder, or the private folder.
    const std::string& Path() const { return path_; }
    /// Whether another editor held folder, so that this one stages apart.
    bool HeldElsewhere() const { return heldElsewhere_; }
    /// Why there is nowhere to stage: another editor holds folder and no private folder could be
    /// made. Empty when Path() may be staged into.
    const std::string& Problem() const { return problem_; }

private:
    std::string path_;
    FileHandle lock_;
    std::optional<PrivateStagingFolder> private_;
    bool heldElsewhere_ = false;
    std::string problem_;
};
