#pragma once
// A source chosen to be fitted, read whole into memory. A mapping would end the process with
// SIGBUS if another program cut the file short while it is decoded.

#include "system/FileBytes.h"

#include <string>

/// Reads the source at path. Throws StreamError when it cannot be read whole or is larger than
/// any picture or sound worth fitting, FitError when it is no regular file.
FileBytes ReadSourceBytes(const std::string& path);
