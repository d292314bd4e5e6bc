/*
 * Whole-file writes through AtomicFile, in a fixed order: Create, write the bytes, stamp the time
 * when one is given, Finish, then Commit, which puts the file in place. Each failing step throws
 * StreamError. The batch form splits this order: AddReplacingFile creates and writes each file,
 * and CommitFiles finishes and commits them all.
 */
#include "ReplaceFile.h"

#include "Errors.h"
#include "PathNames.h"
#include "SystemCalls.h"

#include <cerrno>
#include <sys/stat.h>

void CheckReplaceable(const std::string& path) {
    struct stat info {};
    // lstat, not stat, so a link is seen as itself rather than as its target.
    if (Sys.Lstat(path.c_str(), &info) != 0)
        return; // nothing there yet, or the write will say why
    if (S_ISLNK(info.st_mode))
        throw StreamError("Cannot create file \"" + FullPath(path) +
                          "\". It is a symbolic link, which is never written through");
    if (S_ISDIR(info.st_mode))
        throw StreamError::Create(path, EISDIR);
}

void WriteFileWhole(const std::string& path, std::string_view bytes,
                    const AtomicFileOptions& options, Flush flush,
                    std::optional<std::uint32_t> dosDateTime) {
    AtomicFile file;
    if (int error = file.Create(path, options))
        throw StreamError::Create(path, error);
    if (file.File().WriteAll(bytes.data(), bytes.size()) != 0)
        throw StreamError::Write();
    // The stamp goes on while the file is still being written, before Finish and Commit.
    if (dosDateTime)
        file.Stamp(*dosDateTime);
    if (file.Finish(flush) != 0)
        throw StreamError::Write();
    if (int error = file.Commit())
        throw StreamError::Create(path, error);
}

void ReplaceFile(const std::string& path, std::string_view bytes,
                 std::optional<std::uint32_t> dosDateTime, Flush flush) {
    CheckReplaceable(path);
    WriteFileWhole(path, bytes, {.earlier = EarlierFile::Locked}, flush, dosDateTime);
}

void AddReplacingFile(AtomicFileBatch& batch, const std::string& path, std::string_view bytes,
                      std::optional<std::uint32_t> dosDateTime) {
    CheckReplaceable(path);
    // The batch owns the new file; it is finished and put in place only later, in CommitFiles.
    AtomicFile& file = batch.Add();
    if (int error = file.Create(path, {.earlier = EarlierFile::Locked}))
        throw StreamError::Create(path, error);
    if (file.File().WriteAll(bytes.data(), bytes.size()) != 0)
        throw StreamError::Write();
    if (dosDateTime)
        file.Stamp(*dosDateTime);
}

void CommitFiles(AtomicFileBatch& batch, Flush flush) {
    // Every file is finished before any is renamed, so a write error leaves all targets as they
    // were.
    if (batch.Finish(flush) != 0)
        throw StreamError::Write();
    if (int error = batch.Commit())
        throw StreamError::Create(batch.FailedTarget(), error);
}

void StageFileBytes(const std::string& path, std::string_view bytes,
                    std::optional<std::uint32_t> dosDateTime, Flush flush) {
    // No CheckReplaceable here: staged files take StagedFileOptions instead of the user-file
    // checks.
    WriteFileWhole(path, bytes, StagedFileOptions(), flush, dosDateTime);
}
