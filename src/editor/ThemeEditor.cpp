#include "ThemeEditor.h"

#include "system/Errors.h"
#include "system/PathNames.h"
#include "system/ReplaceFile.h"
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
    : document_(std::move(tempDir)), log_(std::move(log)) {}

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

void ThemeEditor::OpenLog(const UtcTime& startTime) {
    if (log_)
        log_->OpenLog(startTime);
}

void ThemeEditor::CloseLog() {
    if (log_)
        log_->CloseLog();
}

void ThemeEditor::NewTheme(const ThemeMetadata& metadata) {
    ThenNotify(DocumentChange::OfWhole(), [&] {
        startTexts_ = metadata;
        startPicked_ = {};
        startScheme_ = {};
        document_.SetTexts(metadata);
    });
}

bool ThemeEditor::HasWork() const {
    const SchemeChoice scheme = document_.Scheme();
    return document_.Metadata() != startTexts_ || scheme.useDefault != startScheme_.useDefault ||
           scheme.pickedPath != startScheme_.pickedPath || document_.PickedPaths() != startPicked_;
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
    const ThemeContents contents = ReadThemeContents(archivePath);
    const ThemeArchive& archive = contents.archive;
    const DescriptorContents& descriptor = contents.descriptor;
    const SlotMatching& matching = contents.matching;

    OpenedTheme opened;
    static_cast<ThemeGaps&>(opened) = contents.gaps;

    // From here on the theme is the archive's; what is staged before a failure stays, as the
    // steps of a choice do.
    return ThenNotify(DocumentChange::OfWhole(), [&] {
        ThemeMetadata texts = startTexts_;
        if (descriptor.status == DescriptorStatus::Read) {
            texts = descriptor.metadata;
            texts.Resolution = ThemeMetadata{}.Resolution; // the phone's, never the file's
        } else {
            texts.Title = ArchiveTitle(archivePath);
        }
        document_ = ThemeDocument(document_.TempDir(), texts);
        startTexts_ = texts;
        // Until every file is staged, a theme opened half-way is work that is not to be lost.
        startPicked_ = {};
        startScheme_ = {};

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
            document_.RecordScheme(SlotFile{archivePath + "/" + scheme->name, staged});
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
            RecordLoggedChoice(slot, SlotFile{shown, staged});
            if (SlotLayouts[slot].kind == skPicture)
                opened.lastPicture = slot;
        }
        if (!schemeStaged)
            stageScheme();
        // Opened whole, the theme is as its archive has it: nothing yet to lose.
        startPicked_ = document_.PickedPaths();
        startScheme_ = document_.Scheme();
        return opened;
    });
}

void ThemeEditor::SetText(MetadataField field, std::string text) {
    if (document_.Text(field) == text)
        return;
    ThenNotify(DocumentChange::OfText(field), [&] { document_.SetText(field, std::move(text)); });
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
    return ThenNotify(DocumentChange::OfSlot(slot), [&] {
        document_.PickSlotFile(slot, path);
        RecordLoggedChoice(slot, SlotFile{path, StageSlotFile(document_.TempDir(), slot, path)});
        return true;
    });
}

bool ThemeEditor::ChooseColourScheme(const std::string& path) {
    if (building_)
        return false;
    return ThenNotify(DocumentChange::OfScheme(), [&] {
        document_.PickScheme(path);
        document_.RecordScheme(SlotFile{path, StageColourScheme(document_.TempDir(), path)});
        return true;
    });
}

void ThemeEditor::SetUseDefaultScheme(bool useDefault) {
    if (document_.Scheme().useDefault == useDefault)
        return;
    ThenNotify(DocumentChange::OfScheme(), [&] { document_.SetUseDefaultScheme(useDefault); });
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
        // The build reads the document; a failure or an incomplete theme leaves it as it was.
        built = BuildTheme(document_, options, reporter);
    }
    if (built)
        ThenNotify(DocumentChange::OfWhole(), [&] {
            // The packed files are gone from the staging folder, so the document no longer
            // describes a theme that can be built again until the user chooses anew.
            document_.ForgetStagedFiles();
        });
    return built;
}
