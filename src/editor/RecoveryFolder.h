#pragma once
// Where an editor keeps the theme it is making, so that closing the window, a crash or a kill
// loses nothing: "recovery-XXXXXX" in the user's state folder ($XDG_STATE_HOME/kestrova). Each
// running editor holds its own with an flock, so two never write the same one, and a later start
// tells what a dead editor left from what a running one is still writing. Unlike a staging
// folder, it is not removed when the run ends: outliving the run is what it is for.

#include "system/FileHandle.h"

#include <string>
#include <vector>

class RecoveryFolder {
public:
    explicit RecoveryFolder(std::string stateFolder);
    RecoveryFolder(const RecoveryFolder&) = delete;
    RecoveryFolder& operator=(const RecoveryFolder&) = delete;

    /// The folder, made (with the state folder) and locked when first asked for. Throws
    /// KestrovaError when it cannot be made.
    const std::string& Path();
    /// Removes the folder and all in it: there is nothing to recover. The next Path makes another.
    void Remove();

private:
    std::string stateFolder_;
    std::string path_;
    FileHandle lock_;
};

/// The name of the file a recovery holds once it is whole: the last one written.
inline constexpr const char* RecoveryCompleteFile = "theme.ini";

/// The recovery folders in stateFolder that no running editor holds and that hold a whole
/// recovery, newest first.
std::vector<std::string> FindLeftRecoveries(const std::string& stateFolder);
