#pragma once
// How the package names its files: the file name of a path, its folder, its extension, its base
// name, and a folder and a name joined into a path.

#include <string>
#include <string_view>

#ifdef _WIN32
constexpr char PathSeparator = '\\';
constexpr std::string_view PathSeparators = "\\/:";
#else
constexpr char PathSeparator = '/';
constexpr std::string_view PathSeparators = "/";
#endif

/// The part of a path after its last separator; a path without one is its own file name.
std::string_view FileNamePart(std::string_view path);

/// The part of a path before its file name, the separator after it included: "" for a bare name,
/// so that FolderPart(path) + FileNamePart(path) is path again.
std::string_view FolderPart(std::string_view path);

/// Whether path is a file name alone, without a folder: one that names a file in the folder the
/// caller means (the staging folder, the package's root) rather than in the current one.
bool IsBareName(std::string_view path);

/// The path's file name from its last "." on, the "." included; empty when the file name has no
/// ".", so a dot in a folder name never counts. Letter case is kept.
std::string_view FileExtension(std::string_view path);

/// A file name up to, not including, its first ".".
std::string_view StripExtension(std::string_view fileName);

/// A folder and a name joined by one separator: none is added after a folder that ends in one
/// (the root folder "/" among them), and an empty folder, the current one, leaves name as it is.
std::string JoinPath(std::string_view folder, std::string_view name);

/// The path made absolute against the current directory, without resolving links: what error
/// messages show as a file's full path.
std::string FullPath(const std::string& path);

/// Six random letters and digits, for a temporary name beside a file that must not clash with
/// another's.
std::string RandomNameSuffix();
