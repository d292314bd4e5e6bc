#pragma once
// The list of files a pack takes.

#include <string>
#include <vector>

/// Files to pack, in the order they were appended. Equal entries stay.
using FileList = std::vector<std::string>;
