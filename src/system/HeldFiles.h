#pragma once
// The one registry of temporaries. What a run works in (the archive being written beside its
// final name, a file being written beside the one it replaces, the command-line builder's
// staging folder) is created under a fresh name and held with an flock for as long as it is in
// use. A run stopped by a signal removes what it holds at once; what a crash or SIGKILL leaves
// behind a later run finds unlocked and removes, and what another running build holds stays
// untouched.

#include "FileHandle.h"

#include <csignal>
#include <string>
#include <string_view>

/// The signals on which a run removes what it holds before it ends.
inline constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

/// A file or folder of this run's under a name no other has, locked from the moment it exists
/// and recorded for RemoveHeldFiles until it is removed or renamed away.
class HeldTemporary {
public:
    enum class Kind { File, Folder };

    HeldTemporary() = default;
    /// Removes what it still holds.
    ~HeldTemporary() { Remove(); }
    HeldTemporary(const HeldTemporary&) = delete;
    HeldTemporary& operator=(const HeldTemporary&) = delete;

    /// Creates prefix (its folder included) followed by six random letters or digits where
    /// nothing of that name was: a file open for reading and writing, or a folder only its owner
    /// may enter, never through a link. Returns 0 or an errno.
    int Create(const std::string& prefix, Kind kind);

    const std::string& Path() const { return path_; }
    /// The descriptor that holds it locked: the file itself, or the folder opened for reading.
    int Fd() const { return lock_.Fd(); }

    /// Removes it, a folder with the files in it, while it is still held, so neither a signal nor
    /// another run's sweep meets it half-gone; then lets go. What cannot be removed is left for a
    /// later run's sweep.
    void Remove();
    /// Lets go once it has been renamed away, and its name no longer names it.
    void Release();

private:
    std::string path_;
    Kind kind_ = Kind::File;
    FileHandle lock_;
    int slot_ = -1; // in the table RemoveHeldFiles reads; -1 when it found no room
};

/// Removes every held path that still names the file or folder its descriptor holds; a folder
/// with the files in it. Only system calls, no allocation: safe in a signal handler.
void RemoveHeldFiles();

/// Removes the leftovers in folder (empty: the current one) named prefix followed by six letters
/// or digits, files or folders, whose lock nobody holds.
void RemoveStaleLeftovers(const std::string& folder, std::string_view prefix);

/// Removes the hidden temporaries in folder (".<name>.<six letters or digits>", as a staged copy
/// or an archive is written before it is renamed into place) whose lock nobody holds: what a
/// run killed in the middle of a copy left behind.
void RemoveStaleTemporaries(const std::string& folder);
