/*
 * Splits path strings at the platform's separators, joins a folder and a name, makes paths
 * absolute and draws random name suffixes. The string_view results point into the caller's path,
 * so they last only as long as it does.
 */
#include "PathNames.h"

#include <filesystem>
#include <random>

std::string_view FileNamePart(std::string_view path) {
    std::size_t separator = path.find_last_of(PathSeparators);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view FolderPart(std::string_view path) {
    // The folder is whatever precedes the file name, so its trailing separator stays: "a/b/c.txt"
    // gives "c.txt" and leaves "a/b/".
    return path.substr(0, path.size() - FileNamePart(path).size());
}

bool IsBareName(std::string_view path) {
    return path.find_first_of(PathSeparators) == std::string_view::npos;
}

std::string_view FileExtension(std::string_view path) {
    std::string_view name = FileNamePart(path);
    // Only the file name is searched, so "v1.2/notes" has no extension, while "pack.tar.gz" gives
    // ".gz".
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view StripExtension(std::string_view fileName) {
    // Cuts at the first dot: "pack.tar.gz" gives "pack" and ".hidden" gives "". Without a dot,
    // npos keeps the whole name.
    return fileName.substr(0, fileName.find('.'));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && PathSeparators.find(path.back()) == std::string_view::npos)
        path += PathSeparator;
    path += name;
    return path;
}

std::string FullPath(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    // When absolute fails, the path comes back as given.
    return error ? path : full.lexically_normal().string();
}

std::string RandomNameSuffix() {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread: packing makes temporary names while workers run.
    thread_local std::mt19937_64 random(std::random_device{}());
    std::string suffix;
    for (int i = 0; i < 6; ++i)
        suffix += letters[random() % (sizeof letters - 1)];
    return suffix;
}
