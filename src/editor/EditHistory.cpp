#include "EditHistory.h"

#include "system/AtomicFile.h"
#include "system/Errors.h"
#include "system/HeldFiles.h"
#include "system/PathNames.h"
#include "system/SystemCalls.h"
#include "theme/ColourScheme.h"
#include "theme/Staging.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* StorePrefix = ".kestrova-undo-";

// Every staged file the document lists: its slots' copies and its custom scheme's.
std::set<std::string> ListedFiles(const ThemeDocument& document) {
    std::set<std::string> listed;
    for (const PackageEntry& entry : document.Entries())
        listed.insert(entry.file.stagedPath);
    if (const std::string scheme = document.Scheme().stagedPath; !scheme.empty())
        listed.insert(scheme);
    return listed;
}

// What a build may pack from the staging folder: the listed files, and the scheme file even
// when none is listed, since every build packs whatever the folder holds under its name.
std::set<std::string> PackableFiles(const ThemeDocument& document) {
    std::set<std::string> packable = ListedFiles(document);
    packable.insert(JoinPath(document.TempDir(), ColourSchemeFileName));
    return packable;
}

// A hard link shares the bytes and the time a build packs; where the file system cannot link,
// a copy keeps the same. Returns 0 or an errno.
int LinkOrCopy(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0)
        return 0;
    if (errno == EEXIST || errno == ENOENT || errno == ENOTDIR || errno == EACCES)
        return errno;
    try {
        CopyFileKeepDate(from, to);
        return 0;
    } catch (const KestrovaError&) {
        return EIO;
    }
}

} // namespace

struct EditHistory::Store {
    HeldTemporary folder;
    std::string path;
};

EditHistory::EditHistory(std::string tempDir) : tempDir_(std::move(tempDir)) {}

// The store's folder goes with its HeldTemporary.
EditHistory::~EditHistory() = default;

bool EditHistory::MakeStore() {
    if (store_)
        return true;
    // Only a run that was killed leaves its folder unlocked.
    RemoveStaleLeftovers(tempDir_, StorePrefix);
    auto store = std::make_unique<Store>();
    if (store->folder.Create(JoinPath(tempDir_, StorePrefix), HeldTemporary::Kind::Folder) != 0)
        return false;
    store->path = store->folder.Path();
    store_ = std::move(store);
    return true;
}

std::string EditHistory::KeptPath(const std::string& name) const {
    return JoinPath(store_->path, name);
}

EditState EditHistory::Keep(const ThemeDocument& document) {
    EditState state{document, {}};
    const std::set<std::string> listed = ListedFiles(document);
    for (const std::string& path : PackableFiles(document)) {
        struct stat info {};
        if (Sys.Lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            // Deleted by a build, which leaves the document as it was; the unlisted scheme file
            // a build deletes is gone for later builds too.
            if (const auto last = lastKept_.find(path);
                last != lastKept_.end() && listed.contains(path))
                state.files[path] = last->second;
            continue;
        }
        if (!MakeStore())
            continue;
        const std::pair<unsigned long long, unsigned long long> file{info.st_dev, info.st_ino};
        std::string name;
        if (const auto kept = byFile_.find(file); kept != byFile_.end()) {
            name = kept->second;
        } else {
            name = std::to_string(nextName_++);
            if (LinkOrCopy(path, KeptPath(name)) != 0)
                continue;
            struct stat keptInfo {};
            // A copy does not hold the staged file's inode, which may later name other bytes.
            if (Sys.Lstat(KeptPath(name).c_str(), &keptInfo) == 0 &&
                keptInfo.st_ino == info.st_ino && keptInfo.st_dev == info.st_dev)
                byFile_[file] = name;
        }
        state.files[path] = name;
        if (const auto last = lastKept_.find(path);
            last == lastKept_.end() || last->second != name) {
            Hold(name);
            if (last != lastKept_.end())
                Drop(last->second);
            lastKept_[path] = name;
        }
    }
    for (const auto& [path, name] : state.files)
        Hold(name);
    return state;
}

void EditHistory::Release(const EditState& state) {
    for (const auto& [path, name] : state.files)
        Drop(name);
}

void EditHistory::Drop(const std::string& name) {
    const auto users = users_.find(name);
    if (users == users_.end() || --users->second > 0)
        return;
    users_.erase(users);
    Sys.Unlink(KeptPath(name).c_str());
    std::erase_if(byFile_, [&](const auto& kept) { return kept.second == name; });
}

void EditHistory::DropSteps(std::size_t from) {
    for (std::size_t i = from; i < steps_.size(); ++i) {
        Release(steps_[i].before);
        Release(steps_[i].after);
    }
    steps_.resize(std::min(from, steps_.size()));
    bindings_.resize(steps_.size() + 1);
    done_ = std::min(done_, steps_.size());
}

void EditHistory::Record(StepName name, EditState before, EditState after) {
    DropSteps(done_);
    const bool joins =
        typing_ && name.kind == StepName::Kind::Text && done_ > 0 && steps_[done_ - 1].name == name;
    if (joins) {
        Release(before);
        Release(steps_[done_ - 1].after);
        steps_[done_ - 1].after = std::move(after);
        bindings_[done_].clean = false;
    } else {
        // Another theme is bound to nothing until its opener says where it belongs.
        Binding bound{name.ReplacesTheme() ? std::string() : bindings_[done_].project, false};
        steps_.push_back({name, std::move(before), std::move(after)});
        bindings_.push_back(std::move(bound));
        done_ = steps_.size();
    }
    typing_ = name.kind == StepName::Kind::Text;
}

void EditHistory::Clear() {
    Binding bound = bindings_[done_];
    DropSteps(0);
    bindings_ = {std::move(bound)};
    typing_ = false;
}

void EditHistory::Bind(const std::string& project, bool clean) {
    std::size_t first = done_;
    while (first > 0 && !steps_[first - 1].name.ReplacesTheme())
        --first;
    std::size_t last = done_;
    while (last < steps_.size() && !steps_[last].name.ReplacesTheme())
        ++last;
    for (std::size_t place = first; place <= last; ++place)
        bindings_[place].project = project;
    bindings_[done_].clean = clean;
}

void EditHistory::Saved() {
    const std::string& project = bindings_[done_].project;
    for (std::size_t place = 0; place < bindings_.size(); ++place)
        if (place != done_ && !project.empty() && bindings_[place].project == project)
            bindings_[place].clean = false;
    bindings_[done_].clean = true;
    // The next keystroke starts a step of its own, so undo can come back to what was saved.
    typing_ = false;
}

std::optional<StepName> EditHistory::UndoName() const {
    if (done_ == 0)
        return std::nullopt;
    return steps_[done_ - 1].name;
}

std::optional<StepName> EditHistory::RedoName() const {
    if (done_ == steps_.size())
        return std::nullopt;
    return steps_[done_].name;
}

void EditHistory::PutBack(const EditState& state, const ThemeDocument& current) {
    for (const auto& [path, name] : state.files) {
        struct stat info {};
        if (Sys.Lstat(path.c_str(), &info) == 0) {
            const auto kept = byFile_.find({info.st_dev, info.st_ino});
            if (kept != byFile_.end() && kept->second == name)
                continue; // still the very file
        }
        // Linked beside it and renamed over it, as a staged copy replaces an earlier one: a
        // failure leaves the file there as it was, and a link at its name is replaced, never
        // written through.
        const std::string_view fileName = FileNamePart(path);
        const std::string temporary = path.substr(0, path.size() - fileName.size()) +
                                      TemporaryNamePrefix(fileName) + RandomNameSuffix();
        int error = LinkOrCopy(KeptPath(name), temporary);
        if (error == 0 && Sys.Rename(temporary.c_str(), path.c_str()) != 0) {
            error = errno;
            Sys.Unlink(temporary.c_str());
        }
        if (error != 0)
            throw StreamError::Create(path, error);
    }
    // What only the document being left staged goes, as if its choices had never been made. A
    // file the state lists but could not keep (it was missing) stays as it is.
    const std::set<std::string> listed = ListedFiles(state.document);
    for (const std::string& path : PackableFiles(current))
        if (!state.files.contains(path) && !listed.contains(path))
            Sys.Unlink(path.c_str());
}

ThemeDocument EditHistory::Move(const EditState& to, const ThemeDocument& current) {
    typing_ = false;
    EditState now = Keep(current);
    try {
        PutBack(to, current);
    } catch (...) {
        // Whatever was put back goes back to what the document being left lists.
        try {
            PutBack(now, to.document);
        } catch (...) {
        }
        Release(now);
        throw;
    }
    Release(now);
    return to.document;
}

ThemeDocument EditHistory::Undo(const ThemeDocument& current) {
    ThemeDocument document = Move(steps_.at(done_ - 1).before, current);
    --done_;
    return document;
}

ThemeDocument EditHistory::Redo(const ThemeDocument& current) {
    ThemeDocument document = Move(steps_.at(done_).after, current);
    ++done_;
    return document;
}
