#include "ThemeEditor.h"

#include "StartTime.h"
#include "system/Errors.h"
#include "system/PathNames.h"
#include "system/ReplaceFile.h"
#include "system/SystemCalls.h"
#include "theme/ColourScheme.h"
#include "theme/Staging.h"
#include "theme/ThemeContents.h"
#include "zip/EntryNames.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <type_traits>

namespace {

// The first resource line (after text_colors) that names a file; npos when none does.
std::size_t LineNaming(const std::vector<ResourceLine>& lines, std::string_view file) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].name != "text_colors" && SameEntryName(FileNamePart(lines[i].src), file))
            return i;
    return std::numeric_limits<std::size_t>::max();
}

// The archive's base name: the title of a theme whose descriptor does not give one.
std::string ArchiveTitle(const std::string& archivePath) {
    std::string name(FileNamePart(archivePath));
    if (std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace

bool OpenedTheme::AllPlaced() const {
    return descriptor == DescriptorStatus::Read && unmatchedEntries.empty() &&
           unknownResources.empty() && emptySlots.empty();
}

ThemeEditor::ThemeEditor(std::string tempDir, std::unique_ptr<ActivityLog> log)
    : log_(std::move(log)) {
    document_.TempDir = std::move(tempDir);
}

void ThemeEditor::Subscribe(std::function<void()> observer) {
    observers_.push_back(std::move(observer));
}

void ThemeEditor::Notify() const {
    for (const auto& observer : observers_)
        observer();
}

void ThemeEditor::NotifyAfterFailure() const noexcept {
    // The steps done before the failure stay done, so the views must show them; but the user
    // is to hear of the operation's failure, not of a view that could not redraw after it.
    try {
        Notify();
    } catch (...) {
    }
}

template <typename Operation> auto ThemeEditor::ThenNotify(Operation operation) {
    const auto run = [&] {
        try {
            return operation();
        } catch (...) {
            NotifyAfterFailure();
            throw;
        }
    };
    // Outside the try: an observer's own failure reaches the caller like any other.
    if constexpr (std::is_void_v<decltype(operation())>) {
        run();
        Notify();
    } else {
        auto result = run();
        Notify();
        return result;
    }
}

void ThemeEditor::OpenLog(const UtcTime& startTime) {
    if (log_)
        log_->OpenLog(startTime);
}

void ThemeEditor::CloseLog() {
    if (log_)
        log_->CloseLog();
}

void ThemeEditor::NewTheme(const ThemeMetadata& metadata) {
    ThenNotify([&] {
        startTexts_ = metadata;
        startPicked_ = {};
        startScheme_ = {};
        document_.Metadata = metadata;
    });
}

bool ThemeEditor::HasWork() const {
    const ThemeMetadata& texts = document_.Metadata;
    bool textsChanged = false;
    for (const MetadataFieldInfo& field : MetadataFields)
        textsChanged = textsChanged || texts.*field.text != startTexts_.*field.text;
    return textsChanged || document_.Scheme.useDefault != startScheme_.useDefault ||
           document_.Scheme.pickedPath != startScheme_.pickedPath ||
           document_.PickedPaths != startPicked_;
}

std::optional<OpenedTheme> ThemeEditor::OpenTheme(const std::string& archivePath) {
    if (building_)
        return std::nullopt;
    ThemeContents contents = ReadThemeContents(archivePath);
    // Kept to stage the entries again for a later build, when no file holds their bytes.
    const auto kept = std::make_shared<const ThemeArchive>(std::move(contents.archive));
    const ThemeArchive& archive = *kept;
    const DescriptorContents& descriptor = contents.descriptor;
    const SlotMatching& matching = contents.matching;

    OpenedTheme opened;
    static_cast<ThemeGaps&>(opened) = contents.gaps;

    // From here on the theme is the archive's; what is staged before a failure stays, as the
    // steps of a choice do.
    return ThenNotify([&] {
        ThemeMetadata texts = startTexts_;
        if (descriptor.status == DescriptorStatus::Read) {
            texts = descriptor.metadata;
            texts.Resolution = ThemeMetadata{}.Resolution; // the phone's, never the file's
        } else {
            texts.Title = ArchiveTitle(archivePath);
        }
        ThemeDocument fresh;
        fresh.TempDir = document_.TempDir;
        fresh.Metadata = texts;
        document_ = std::move(fresh);
        startTexts_ = texts;
        // Until every file is staged, a theme opened half-way is work that is not to be lost.
        startPicked_ = {};
        startScheme_ = {};
        ForgetSources();

        // A scheme other than DeepBlue is a custom choice, made where its line stands.
        const ThemeArchiveEntry* scheme = archive.Find(ColourSchemeFileName);
        const bool customScheme = scheme && scheme->data != DefaultColourScheme;
        const std::size_t schemeLine =
            customScheme ? LineNaming(descriptor.resources, ColourSchemeFileName) : 0;
        bool schemeStaged = !customScheme;
        const auto stageScheme = [&] {
            const std::string staged = JoinPath(document_.TempDir, ColourSchemeFileName);
            StageFileBytes(staged, scheme->data, scheme->dosDateTime, Flush::ToDisk);
            document_.FilesList.push_back(staged);
            document_.Scheme = {false, archivePath + "/" + scheme->name, staged};
            schemeSource_ = document_.Scheme.pickedPath;
            archiveSources_[schemeSource_] = {kept, std::size_t(scheme - archive.entries.data())};
            schemeStaged = true;
        };

        for (const SlotAssignment& assignment : matching.assignments) {
            const ThemeArchiveEntry& entry = archive.entries[assignment.entry];
            if (!schemeStaged && LineNaming(descriptor.resources, entry.name) > schemeLine)
                stageScheme();
            const int slot = assignment.slot;
            const std::string shown = archivePath + "/" + entry.name;
            const std::string staged = StagedSlotPath(document_.TempDir, slot, entry.name);
            document_.PickedPaths[slot] = shown;
            CheckStagedNameEncodable(entry.name);
            StageFileBytes(staged, entry.data, entry.dosDateTime, Flush::NotNeeded);
            document_.FilesList.push_back(staged);
            document_.Choices[slot].push_back(SlotFile{shown, staged});
            archiveSources_[shown] = {kept, assignment.entry};
            if (log_)
                log_->WriteLog(ChoiceLogEntry(shown, SlotNames[slot]));
            document_.SlotChosen[slot] = 1;
            if (SlotLayouts[slot].kind == skPicture)
                opened.lastPicture = slot;
        }
        if (!schemeStaged)
            stageScheme();
        // Opened whole, the theme is as its archive has it: nothing yet to lose.
        startPicked_ = document_.PickedPaths;
        startScheme_ = document_.Scheme;
        return opened;
    });
}

void ThemeEditor::SetText(MetadataField field, std::string text) {
    std::string& current = document_.Metadata.*FieldInfo(field).text;
    if (current == text)
        return;
    ThenNotify([&] { current = std::move(text); });
}

void ThemeEditor::LogFieldExit(MetadataField field) {
    const MetadataFieldInfo& info = FieldInfo(field);
    if (log_)
        log_->WriteLog(FieldLogEntry(info.logPrefix, document_.Metadata.*info.text));
}

std::optional<OpenedProject> ThemeEditor::OpenProject(const std::string& path) {
    if (building_)
        return std::nullopt;
    // A manifest without a date gets today's, as kestrova-build gives it.
    ThemeMetadata defaults;
    defaults.Published = DefaultPublicationDate(ReadUtcClock());
    const ThemeManifest manifest =
        ReadThemeManifest(ProjectManifestPath(path), defaults, NamedFiles::MayBeMissing);

    OpenedProject opened;
    opened.missingFiles = manifest.MissingFiles;
    // The manifest's lines in their order, each a file to stage or one that is missing.
    std::vector<std::pair<int, std::size_t>> lines; // line, index into Choices or MissingFiles
    constexpr std::size_t Missing = std::size_t(1) << 31;
    for (std::size_t i = 0; i < manifest.Choices.size(); ++i)
        lines.emplace_back(manifest.Choices[i].line, i);
    for (std::size_t i = 0; i < manifest.MissingFiles.size(); ++i)
        lines.emplace_back(manifest.MissingFiles[i].line, Missing | i);
    std::sort(lines.begin(), lines.end());

    return ThenNotify([&] {
        ThemeDocument fresh;
        fresh.TempDir = document_.TempDir;
        fresh.Metadata = manifest.Metadata;
        document_ = std::move(fresh);
        startTexts_ = manifest.Metadata;
        // Until every file is staged, a project opened half-way is work that is not to be lost.
        startPicked_ = {};
        startScheme_ = {};
        ForgetSources();

        for (const auto& [line, index] : lines) {
            if (index & Missing) {
                // Shown where the user looks for it, as after a choice that failed.
                const MissingFile& missing = manifest.MissingFiles[index & ~Missing];
                if (missing.slot == SchemeFileSlot)
                    document_.Scheme.pickedPath = missing.path;
                else
                    document_.PickedPaths[missing.slot] = missing.path;
                continue;
            }
            const SlotChoice& choice = manifest.Choices[index];
            StageChoice(choice.slot, choice.path);
            if (SlotLayouts[choice.slot].kind == skPicture)
                opened.lastPicture = choice.slot;
        }
        // After the slots, as kestrova-build stages it, so both build the same descriptor.
        if (!manifest.SchemeFile.empty()) {
            document_.Scheme.pickedPath = manifest.SchemeFile;
            document_.Scheme.stagedPath = StageColourScheme(document_, manifest.SchemeFile);
            schemeSource_ = manifest.SchemeFile;
            document_.Scheme.useDefault = false;
        }
        startPicked_ = document_.PickedPaths;
        startScheme_ = document_.Scheme;
        return opened;
    });
}

std::optional<SavedProject> ThemeEditor::SaveProject(const std::string& folder) {
    if (building_)
        return std::nullopt;
    if (stagedFilesPacked_)
        StageAgain();
    SavedProject saved = WriteThemeProject(folder, ProjectOfDocument(document_));
    // Saved, the theme is as its project has it: nothing yet to lose.
    startTexts_ = document_.Metadata;
    startPicked_ = document_.PickedPaths;
    startScheme_ = document_.Scheme;
    return saved;
}

void ThemeEditor::StageChoice(int slot, const std::string& path) {
    document_.PickedPaths[slot] = path;
    document_.Choices[slot].push_back(SlotFile{path, StageSlotFile(document_, slot, path)});
    if (log_)
        log_->WriteLog(ChoiceLogEntry(path, SlotNames[slot]));
    document_.SlotChosen[slot] = 1;
}

bool ThemeEditor::ChooseSlotFile(int slot, const std::string& path) {
    // A choice in the middle of packing would add to the list the build is walking.
    if (building_)
        return false;
    return ThenNotify([&] {
        StageChoice(slot, path);
        return true;
    });
}

bool ThemeEditor::ClearSlot(int slot) {
    if (building_)
        return false;
    const auto index = static_cast<std::size_t>(slot);
    if (document_.Choices[index].empty() && document_.PickedPaths[index].empty() &&
        !document_.SlotChosen[index])
        return true;
    return ThenNotify([&] {
        // A staged file that a build has deleted already, or that cannot be removed, is named
        // by no list any more and so never packed.
        for (const std::string& staged : document_.ClearSlot(slot))
            Sys.Unlink(staged.c_str());
        return true;
    });
}

bool ThemeEditor::ChooseColourScheme(const std::string& path) {
    if (building_)
        return false;
    return ThenNotify([&] {
        document_.Scheme.pickedPath = path;
        document_.Scheme.stagedPath = StageColourScheme(document_, path);
        schemeSource_ = path;
        return true;
    });
}

void ThemeEditor::SetUseDefaultScheme(bool useDefault) {
    if (document_.Scheme.useDefault == useDefault)
        return;
    ThenNotify([&] { document_.Scheme.useDefault = useDefault; });
}

bool ThemeEditor::Build(const BuildOptions& options, BuildReporter& reporter) {
    if (building_)
        return false;
    building_ = true;
    return ThenNotify([&] {
        struct EndBuild {
            bool& building;
            ~EndBuild() { building = false; }
        } end{building_};
        if (stagedFilesPacked_ && !IncompleteTheme(document_))
            StageAgain();
        const bool built = BuildTheme(document_, options, reporter);
        if (built)
            stagedFilesPacked_ = true;
        return built;
    });
}

std::string ThemeEditor::SourceOf(const std::string& stagedPath) const {
    if (stagedPath == document_.Scheme.stagedPath)
        return schemeSource_;
    for (const auto& choices : document_.Choices)
        for (auto file = choices.rbegin(); file != choices.rend(); ++file)
            if (file->stagedPath == stagedPath)
                return file->sourcePath;
    return {};
}

void ThemeEditor::StageAgain() {
    // Each file as it was staged last: the source the user chose, or the opened archive's entry.
    // A source that is gone since fails as a choice of it would, and the theme stays as it is.
    std::vector<std::string> staged;
    for (const std::string& entry : document_.FilesList) {
        if (std::find(staged.begin(), staged.end(), entry) != staged.end())
            continue;
        staged.push_back(entry);
        const std::string source = SourceOf(entry);
        const Flush flush = entry == document_.Scheme.stagedPath ? Flush::ToDisk : Flush::NotNeeded;
        if (auto kept = archiveSources_.find(source); kept != archiveSources_.end()) {
            const ThemeArchiveEntry& bytes = kept->second.archive->entries[kept->second.entry];
            StageFileBytes(entry, bytes.data, bytes.dosDateTime, flush);
        } else if (!source.empty()) {
            CopyFileKeepDate(source, entry, flush);
        }
    }
    stagedFilesPacked_ = false;
}

void ThemeEditor::ForgetSources() {
    archiveSources_.clear();
    schemeSource_.clear();
    stagedFilesPacked_ = false;
}
