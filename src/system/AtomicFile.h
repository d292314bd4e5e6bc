#pragma once
// The one way a file that matters is written: whole or not at all. The bytes go to a fresh
// temporary name beside the target (".<name>.XXXXXX", created with O_EXCL|O_NOFOLLOW), which is
// held locked and recorded from the moment it exists (HeldFiles.h), so a signal removes it and a
// later run sweeps what a killed one left; only once complete, and on disk where that matters, is
// it renamed over the target. A failure at any step leaves the target as it was and removes the
// temporary. The archive, the staged files, a saved colour scheme, an unpacked theme, a fitted
// picture or sound and the exported screens are all written through it.

#include "FileHandle.h"
#include "HeldFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

/// Whether a finished file must be on disk before it replaces the earlier one, and its new name
/// in its folder after. A file that lives only as long as this run's theme (a slot's copy, the
/// descriptor, the default scheme written anew by every build) need not be: a power loss ends
/// the run, and nothing reads it after.
enum class Flush {
    ToDisk,
    /// The file, but not yet its folder: one of several written into the same folder, whose
    /// last is written ToDisk, as one flush of the folder makes every rename in it last.
    FileOnly,
    NotNeeded,
};

/// What is done with what stands at the target's name when the file is created.
enum class EarlierFile {
    /// Nothing until it is renamed over: a link is replaced, never written through, and a
    /// folder makes the rename fail.
    Replaced,
    /// A regular file is held under an exclusive lock until it is replaced, so one that another
    /// writer holds is refused with EBUSY; a folder is refused with EISDIR; a link, a pipe or a
    /// device is replaced without being opened.
    Locked,
};

struct AtomicFileOptions {
    EarlierFile earlier = EarlierFile::Replaced;
    /// Removes first the temporaries that runs killed while replacing this file left beside it
    /// (what a running one holds stays). Not needed where the whole folder is swept already.
    bool removeStaleTemporaries = true;
    /// The file being copied in, if it is one: the target being that very file is refused with
    /// EBUSY, as a copy onto itself would destroy it.
    const struct stat* source = nullptr;
    /// Whether a file written Flush::ToDisk also has its folder flushed after the rename.
    bool flushFolder = true;
};

/// How a file is written into the staging folder, which is ours: a link in the file's place is
/// replaced, not refused, an earlier copy another run holds is not, and the folder's leftovers
/// were swept when it was taken. A file flushed there is not followed by a flush of the folder,
/// which every run fills anew: opening a theme in the window would wait for it. source is the
/// file being copied in, if any.
inline AtomicFileOptions StagedFileOptions(const struct stat* source = nullptr) {
    return {.earlier = EarlierFile::Locked,
            .removeStaleTemporaries = false,
            .source = source,
            .flushFolder = false};
}

/// What the temporary file that is to replace a file of this name is named, before its random
/// six letters and digits: ".<name>.", the name cut short to leave room for them.
std::string TemporaryNamePrefix(std::string_view name);

class AtomicFile {
public:
    AtomicFile() = default;
    /// Removes the temporary file unless Commit has put it in place.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Creates the temporary file that is to replace path, open for reading and writing. Returns
    /// 0 or an errno: ENAMETOOLONG when the folder cannot take path's name, and for an earlier
    /// file what options.earlier says.
    int Create(const std::string& path, const AtomicFileOptions& options = {});

    /// The temporary file, for the caller to write as it likes.
    FileHandle& File() { return file_; }

    /// Gives the file the time a DOS date and time stands for, so an archive entry made from it
    /// shows exactly that time. A stamp that fails leaves the file its own time.
    void Stamp(std::uint32_t dosDateTime);
    /// Gives the file these permission bits; a best effort.
    void SetMode(mode_t mode);

    /// Flushes the temporary file to disk, unless told it need not be, and closes it. Returns 0
    /// or an errno.
    int Finish(Flush flush);
    /// Renames the finished file over the target and, when Finish was given Flush::ToDisk and
    /// the options ask for it, flushes the folder so the rename lasts too. Returns 0 or the
    /// rename's errno; the folder's flush fails nothing, for the file is whole and in place either
    /// way.
    int Commit();

    /// The path the file is to replace.
    const std::string& Target() const { return path_; }

private:
    int LockEarlierFile(const struct stat* source);

    std::string path_;
    HeldTemporary temporary_; // also holds the lock after Finish has closed file_
    FileHandle file_;
    FileHandle earlier_; // the file being replaced, held locked until it is
    Flush flush_ = Flush::NotNeeded;
    bool flushFolder_ = true;
};

/// Files that replace their targets in one folder together, as a project's do: each is written
/// whole to its temporary with no flush of its own; Finish then has them all on disk at once
/// (their writeback started together, and flushed side by side, so that they share the disk's
/// cache flushes), and only then does Commit rename them, in the order added. A failure before the
/// renames leaves every target as it was, and the temporaries are removed with the batch.
class AtomicFileBatch {
public:
    /// A new file of the batch, to Create and write through; Finish and Commit do the rest.
    AtomicFile& Add();

    /// Finishes every file with flush. With Flush::ToDisk only the last file's folder is flushed,
    /// after the last rename, which makes every rename before it last too. Returns 0 or an errno.
    int Finish(Flush flush);
    /// Renames every finished file over its target. Returns 0 or the errno of the rename that
    /// failed, whose target FailedTarget names.
    int Commit();
    const std::string& FailedTarget() const { return failedTarget_; }

private:
    std::vector<std::unique_ptr<AtomicFile>> files_;
    std::string failedTarget_;
};
