#pragma once
// Folders as the program makes, reads and flushes them, through the system-call table.

#include <string>
#include <sys/types.h>
#include <vector>

/// The names in folder (empty: the current one), "." and ".." left out, in the order the file
/// system gives them. Returns 0 or an errno.
int ListFolder(const std::string& folder, std::vector<std::string>& names);

/// mkdir -p: makes folder and every missing folder on the way, each with mode (less the umask).
/// A link to a folder counts as one. Throws StreamError::Create naming the first that cannot be
/// made, or folder itself when something other than a folder stands there.
void MakeFolders(const std::string& folder, mode_t mode);

/// Flushes folder (empty: the current one) to disk, so that the names just made or renamed in it
/// last through a power loss. Returns 0 or an errno.
int FlushFolder(const std::string& folder);
