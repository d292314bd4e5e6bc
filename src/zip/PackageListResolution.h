#pragma once
// Turning the package list into the files a pack takes: bare names become paths in
// the root folder and missing files drop out. Every entry names one file exactly, as the editor
// appended it: a "*", "?" or "[" in a chosen file's extension or in the staging folder's path is
// part of the name, never a pattern.

#include "FileList.h"

#include <string>

/// rootDir ends with a separator (or is empty for the current folder).
FileList ResolvePackageList(const FileList& list, const std::string& rootDir);
