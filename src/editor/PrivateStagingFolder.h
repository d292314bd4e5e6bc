#pragma once
// kestrova-build's own staging folder in $TMPDIR, so that runs never meet in one, and the
// window's when another editor holds the shared one. It is held locked while the run lasts and
// removed on every path, also on a signal (cli/BuildCleanup.h); the folders of runs that were
// killed outright are removed by the next run.

#include "system/HeldFiles.h"

#include <string>

class PrivateStagingFolder {
public:
    /// Creates "kestrova-build-XXXXXX" in $TMPDIR (/tmp when unset). Throws KestrovaError when
    /// it cannot.
    PrivateStagingFolder();
    PrivateStagingFolder(const PrivateStagingFolder&) = delete;
    PrivateStagingFolder& operator=(const PrivateStagingFolder&) = delete;

    const std::string& Path() const { return folder_.Path(); }

private:
    HeldTemporary folder_;
};
