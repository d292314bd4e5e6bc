#pragma once
// Writing a whole file from bytes in memory through AtomicFile, so that no one is ever left with
// half of it.

#include "AtomicFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Throws StreamError when path is a symbolic link or a folder, so callers can check every
/// target before they write the first.
void CheckReplaceable(const std::string& path);

/// Writes bytes as the whole of path, with the DOS date and time as modification time when one
/// is given. Throws StreamError ("Cannot create file ...", "Stream write error"); on failure path
/// is as it was and no temporary file is left.
void WriteFileWhole(const std::string& path, std::string_view bytes,
                    const AtomicFileOptions& options, Flush flush,
                    std::optional<std::uint32_t> dosDateTime = std::nullopt);

/// A file of the user's that replaces whatever they had of that name: a symbolic link or a
/// folder in its place is refused, never written through, an earlier file someone holds locked
/// is left alone, and the new one is on disk before the call returns (its folder's entry too,
/// unless flush says the caller flushes the folder once after the last of several files).
void ReplaceFile(const std::string& path, std::string_view bytes,
                 std::optional<std::uint32_t> dosDateTime = std::nullopt,
                 Flush flush = Flush::ToDisk);

/// Adds to batch a file of the user's with these bytes, to replace whatever they had of that name
/// as ReplaceFile does once CommitFiles has put it in place. Throws StreamError.
void AddReplacingFile(AtomicFileBatch& batch, const std::string& path, std::string_view bytes,
                      std::optional<std::uint32_t> dosDateTime = std::nullopt);

/// Finishes every file of batch with flush and renames each into place (AtomicFileBatch).
/// Throws StreamError ("Stream write error" before any is renamed, "Cannot create file ..."
/// naming the one whose rename failed).
void CommitFiles(AtomicFileBatch& batch, Flush flush);

/// Writes bytes as a file in the staging folder (StagedFileOptions).
void StageFileBytes(const std::string& path, std::string_view bytes,
                    std::optional<std::uint32_t> dosDateTime, Flush flush);
