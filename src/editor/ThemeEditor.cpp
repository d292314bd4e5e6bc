#include "ThemeEditor.h"

#include "StartTime.h"
#include "system/DosTime.h"
#include "system/Errors.h"
#include "system/FileHandle.h"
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
#include <sys/stat.h>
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
    : document_(std::move(tempDir)), history_(document_.TempDir()), log_(std::move(log)) {}

void ThemeEditor::Subscribe(std::function<void(const DocumentChange&)> observer) {
    observers_.push_back(std::move(observer));
}

void ThemeEditor::Notify(const DocumentChange& change) const {
    for (const auto& observer : observers_)
        observer(change);
}

void ThemeEditor::NotifyAfterFailure(const DocumentChange& change) const noexcept {
    // The steps done before the failure stay done, so the views must show them; but the user
    // is to hear of the operation's failure, not of a view that could not redraw after it.
    try {
        Notify(change);
    } catch (...) {
    }
}

template <typename Operation>
auto ThemeEditor::ThenNotify(const DocumentChange& change, Operation operation) {
    const auto run = [&] {
        try {
            return operation();
        } catch (...) {
            NotifyAfterFailure(change);
            throw;
        }
    };
    // Outside the try: an observer's own failure reaches the caller like any other.
    if constexpr (std::is_void_v<decltype(operation())>) {
        run();
        Notify(change);
    } else {
        auto result = run();
        Notify(change);
        return result;
    }
}

template <typename Operation>
auto ThemeEditor::AsStep(StepName name, const DocumentChange& change, Operation operation,
                         std::optional<Binding> bound) {
    return ThenNotify(change, [&] {
        EditState before = history_.Keep(document_);
        const auto record = [&] {
            if (document_ == before.document)
                history_.Release(before);
            else
                history_.Record(name, std::move(before), history_.Keep(document_));
        };
        // Before the views hear of the change, so that they show the theme where it belongs.
        const auto recordDone = [&] {
            record();
            if (bound)
                history_.Bind(bound->project, bound->clean);
        };
        try {
            if constexpr (std::is_void_v<decltype(operation())>) {
                operation();
                recordDone();
            } else {
                auto result = operation();
                recordDone();
                return result;
            }
        } catch (...) {
            // What was done before the failure stays done, so it is a step the user can undo.
            record();
            throw;
        }
    });
}

bool ThemeEditor::Undo() {
    if (building_ || !history_.UndoName())
        return false;
    ThenNotify(DocumentChange::OfWhole(), [&] {
        document_ = history_.Undo(document_);
        // The history puts back the staged files a build deleted too, as they were then.
        stagedFilesPacked_ = false;
    });
    return true;
}

bool ThemeEditor::Redo() {
    if (building_ || !history_.RedoName())
        return false;
    ThenNotify(DocumentChange::OfWhole(), [&] {
        document_ = history_.Redo(document_);
        stagedFilesPacked_ = false;
    });
    return true;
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
    AsStep(
        StepName::Of(StepName::Kind::NewTheme), DocumentChange::OfWhole(),
        [&] {
            document_ = ThemeDocument(document_.TempDir(), metadata);
            startTexts_ = metadata;
            ForgetSources();
        },
        Binding{});
}

void ThemeEditor::BindProject(const std::string& project) {
    history_.Bind(project, history_.Bound().clean);
}

void ThemeEditor::RecordLoggedChoice(int slot, SlotFile file) {
    // The file is staged, so it is listed whatever becomes of its log line.
    try {
        if (log_)
            log_->WriteLog(ChoiceLogEntry(file.sourcePath, SlotNames[slot]));
    } catch (...) {
        document_.RecordChoice(slot, std::move(file), false);
        throw;
    }
    document_.RecordChoice(slot, std::move(file), true);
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
    // Opened whole, the theme is as its archive has it: nothing yet to lose. Until every file is
    // staged, a theme opened half-way is work that is not to be lost.
    const auto open = [&] {
        ThemeMetadata texts = startTexts_;
        if (descriptor.status == DescriptorStatus::Read) {
            texts = descriptor.metadata;
            texts.Resolution = ThemeMetadata{}.Resolution; // the phone's, never the file's
        } else {
            texts.Title = ArchiveTitle(archivePath);
        }
        document_ = ThemeDocument(document_.TempDir(), texts);
        startTexts_ = texts;
        ForgetSources();

        // A scheme other than DeepBlue is a custom choice, made where its line stands.
        const ThemeArchiveEntry* scheme = archive.Find(ColourSchemeFileName);
        const bool customScheme = scheme && scheme->data != DefaultColourScheme;
        const std::size_t schemeLine =
            customScheme ? LineNaming(descriptor.resources, ColourSchemeFileName) : 0;
        bool schemeStaged = !customScheme;
        const auto stageScheme = [&] {
            const std::string staged = JoinPath(document_.TempDir(), ColourSchemeFileName);
            StageFileBytes(staged, scheme->data, scheme->dosDateTime, Flush::ToDisk);
            document_.SetUseDefaultScheme(false);
            const std::string shown = archivePath + "/" + scheme->name;
            archiveSources_[shown] = {kept, std::size_t(scheme - archive.entries.data())};
            document_.RecordScheme(SlotFile{shown, staged, shown});
            schemeStaged = true;
        };

        for (const SlotAssignment& assignment : matching.assignments) {
            const ThemeArchiveEntry& entry = archive.entries[assignment.entry];
            if (!schemeStaged && LineNaming(descriptor.resources, entry.name) > schemeLine)
                stageScheme();
            const int slot = assignment.slot;
            const std::string shown = archivePath + "/" + entry.name;
            const std::string staged = StagedSlotPath(document_.TempDir(), slot, entry.name);
            document_.PickSlotFile(slot, shown);
            CheckStagedNameEncodable(entry.name);
            StageFileBytes(staged, entry.data, entry.dosDateTime, Flush::NotNeeded);
            archiveSources_[shown] = {kept, assignment.entry};
            RecordLoggedChoice(slot, SlotFile{shown, staged, shown});
            if (SlotLayouts[slot].kind == skPicture)
                opened.lastPicture = slot;
        }
        if (!schemeStaged)
            stageScheme();
        return opened;
    };
    return AsStep(StepName::Of(StepName::Kind::OpenTheme), DocumentChange::OfWhole(), open,
                  Binding{});
}

std::optional<OpenedProject> ThemeEditor::OpenProject(const std::string& path,
                                                      const std::string& project) {
    return OpenProjectFiles(path, nullptr, Binding{project.empty() ? path : project, true});
}

std::optional<OpenedProject> ThemeEditor::OpenProjectFiles(const std::string& path,
                                                           const RecoveryOrigins* origins,
                                                           Binding bound) {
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

    // A restored file is shown, listed and logged as the file it came from, and its bytes are
    // kept under its path in the recovery, which is removed once restored.
    const auto sourceOf = [&](int slot, const std::string& file) {
        if (!origins)
            return file;
        const std::string& source = slot == SchemeFileSlot
                                        ? origins->schemeSource
                                        : origins->sources[static_cast<std::size_t>(slot)];
        return source.empty() ? file : source;
    };
    const auto keptAs = [&](const std::string& file) { return origins ? file : std::string(); };

    // Until every file is staged, a project opened half-way is work that is not to be lost.
    const auto open = [&] {
        document_ = ThemeDocument(document_.TempDir(), manifest.Metadata);
        startTexts_ = manifest.Metadata;
        ForgetSources();

        for (const auto& [line, index] : lines) {
            if (index & Missing) {
                // Shown where the user looks for it, as after a choice that failed.
                const MissingFile& missing = manifest.MissingFiles[index & ~Missing];
                if (missing.slot == SchemeFileSlot) {
                    document_.PickScheme(missing.path);
                } else {
                    document_.PickSlotFile(missing.slot, missing.path);
                }
                continue;
            }
            const SlotChoice& choice = manifest.Choices[index];
            const std::string source = sourceOf(choice.slot, choice.path);
            document_.PickSlotFile(choice.slot, source);
            RecordLoggedChoice(
                choice.slot,
                SlotFile{source, StageSlotFile(document_.TempDir(), choice.slot, choice.path),
                         keptAs(choice.path)});
            if (SlotLayouts[choice.slot].kind == skPicture)
                opened.lastPicture = choice.slot;
        }
        // After the slots, as kestrova-build stages it, so both build the same descriptor.
        if (!manifest.SchemeFile.empty()) {
            const std::string source = sourceOf(SchemeFileSlot, manifest.SchemeFile);
            document_.SetUseDefaultScheme(false);
            document_.PickScheme(source);
            document_.RecordScheme(
                SlotFile{source, StageColourScheme(document_.TempDir(), manifest.SchemeFile),
                         keptAs(manifest.SchemeFile)});
        }
        // The fields as they were, also where a choice after the one staged failed.
        if (origins) {
            for (int slot = 0; slot < SlotCount; ++slot)
                if (const std::string& field = origins->fields[static_cast<std::size_t>(slot)];
                    !field.empty())
                    document_.PickSlotFile(slot, field);
            if (!origins->schemeField.empty())
                document_.PickScheme(origins->schemeField);
        }
        return opened;
    };
    return AsStep(StepName::Of(StepName::Kind::OpenProject), DocumentChange::OfWhole(), open,
                  std::move(bound));
}

std::optional<OpenedProject> ThemeEditor::RestoreRecovery(const std::string& folder) {
    const RecoveryOrigins origins = ReadRecoveryOrigins(folder);
    std::optional<OpenedProject> opened = OpenProjectFiles(folder, &origins, Binding{{}, false});
    if (!opened)
        return opened;
    // The staged copies are the recovery's bytes, which later builds stage again from memory,
    // as an opened archive's entries, once the folder is gone.
    const auto kept = std::make_shared<ThemeArchive>();
    std::vector<std::string> sources;
    for (const PackageEntry& entry : document_.Entries()) {
        const SlotFile& file = entry.file;
        if (std::find(sources.begin(), sources.end(), file.keptAs) != sources.end())
            continue;
        struct stat info {};
        FileHandle staged = OpenFileToRead(file.stagedPath, info);
        ThemeArchiveEntry bytes;
        bytes.name = std::string(FileNamePart(file.stagedPath));
        bytes.dosDateTime = DosDateTimeFromUnix(info.st_mtime).value_or(0);
        bytes.data.resize(static_cast<std::size_t>(info.st_size));
        const ssize_t got = staged.ReadFull(bytes.data.data(), bytes.data.size());
        if (got != info.st_size)
            throw StreamError::Read();
        kept->entries.push_back(std::move(bytes));
        sources.push_back(file.keptAs);
    }
    for (std::size_t i = 0; i < sources.size(); ++i)
        archiveSources_[sources[i]] = {kept, i};
    return opened;
}

std::optional<SavedProject> ThemeEditor::SaveProject(const std::string& folder) {
    if (building_)
        return std::nullopt;
    if (stagedFilesPacked_)
        StageAgain();
    SavedProject saved = WriteThemeProject(folder, ProjectOfDocument(document_));
    // Saved, the theme is as its project has it: nothing yet to lose.
    history_.Bind(folder, true);
    history_.Saved();
    startTexts_ = document_.Metadata();
    return saved;
}

void ThemeEditor::SetText(MetadataField field, std::string text) {
    if (document_.Text(field) == text)
        return;
    AsStep(StepName::OfText(field), DocumentChange::OfText(field),
           [&] { document_.SetText(field, std::move(text)); });
}

void ThemeEditor::LogFieldExit(MetadataField field) {
    const MetadataFieldInfo& info = FieldInfo(field);
    if (log_)
        log_->WriteLog(FieldLogEntry(info.logPrefix, document_.Text(field)));
}

bool ThemeEditor::ChooseSlotFile(int slot, const std::string& path) {
    // A choice in the middle of packing would add to the list the build is walking.
    if (building_)
        return false;
    return AsStep(StepName::OfChoice(slot), DocumentChange::OfSlot(slot), [&] {
        StageChoice(slot, path);
        return true;
    });
}

void ThemeEditor::StageChoice(int slot, const std::string& path) {
    document_.PickSlotFile(slot, path);
    RecordLoggedChoice(slot, SlotFile{path, StageSlotFile(document_.TempDir(), slot, path)});
}

bool ThemeEditor::ClearSlot(int slot) {
    if (building_)
        return false;
    if (document_.Choices(slot).empty() && document_.PickedPath(slot).empty())
        return true;
    return AsStep(StepName::OfClear(slot), DocumentChange::OfSlot(slot), [&] {
        // A staged file that a build has deleted already, or that cannot be removed, is named
        // by no list any more and so never packed.
        for (const std::string& staged : document_.ClearSlot(slot))
            Sys.Unlink(staged.c_str());
        return true;
    });
}

bool ThemeEditor::ChooseColourScheme(const std::string& path) {
    return StageSchemeStep(path, false);
}

bool ThemeEditor::UseColourSchemeFile(const std::string& path) {
    return StageSchemeStep(path, true);
}

bool ThemeEditor::StageSchemeStep(const std::string& path, bool clearBox) {
    if (building_)
        return false;
    return AsStep(StepName::Of(StepName::Kind::Scheme), DocumentChange::OfScheme(), [&] {
        if (clearBox)
            document_.SetUseDefaultScheme(false);
        document_.PickScheme(path);
        document_.RecordScheme(SlotFile{path, StageColourScheme(document_.TempDir(), path)});
        return true;
    });
}

void ThemeEditor::SetUseDefaultScheme(bool useDefault) {
    if (document_.Scheme().useDefault == useDefault)
        return;
    AsStep(StepName::Of(StepName::Kind::DefaultScheme), DocumentChange::OfScheme(),
           [&] { document_.SetUseDefaultScheme(useDefault); });
}

bool ThemeEditor::Build(const BuildOptions& options, BuildReporter& reporter) {
    if (building_)
        return false;
    bool built = false;
    {
        building_ = true;
        struct EndBuild {
            bool& building;
            ~EndBuild() { building = false; }
        } end{building_};
        if (stagedFilesPacked_ && !IncompleteTheme(document_))
            StageAgain();
        // The build reads the document; a failure or an incomplete theme leaves it as it was.
        built = BuildTheme(document_, options, reporter);
    }
    if (built)
        ThenNotify(DocumentChange::OfWhole(), [&] {
            // The packed files are gone from the staging folder; the theme stays chosen, and
            // the next build or save stages them again.
            stagedFilesPacked_ = true;
        });
    return built;
}

void ThemeEditor::StageAgain() {
    // Each staged file from the choice that staged it last: the source the user chose, or the
    // opened archive's entry. A source that is gone since fails as a choice of it would, and the
    // theme stays as it is.
    const std::vector<PackageEntry>& entries = document_.Entries();
    std::vector<std::string> staged;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const SlotFile& file = entry->file;
        if (std::find(staged.begin(), staged.end(), file.stagedPath) != staged.end())
            continue;
        staged.push_back(file.stagedPath);
        const Flush flush = entry->slot == SchemeEntry ? Flush::ToDisk : Flush::NotNeeded;
        if (auto kept = archiveSources_.find(file.keptAs);
            !file.keptAs.empty() && kept != archiveSources_.end()) {
            const ThemeArchiveEntry& bytes = kept->second.archive->entries[kept->second.entry];
            StageFileBytes(file.stagedPath, bytes.data, bytes.dosDateTime, flush);
        } else {
            CopyFileKeepDate(file.sourcePath, file.stagedPath, flush);
        }
    }
    stagedFilesPacked_ = false;
}

void ThemeEditor::ForgetSources() {
    // The archives opened before stay: undo can bring back a theme whose later builds stage
    // its entries again from them.
    stagedFilesPacked_ = false;
}
