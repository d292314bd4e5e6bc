#pragma once
// The operations on the theme document that the window and kestrova-build share: each does its
// steps once, in their order, and tells the views what in the document it changed.

#include "ActivityLog.h"
#include "model/DocumentChange.h"
#include "model/ThemeDocument.h"
#include "theme/ThemeBuild.h"
#include "theme/ThemeContents.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// What opening a theme could not place, so that nothing is dropped without a word.
struct OpenedTheme : ThemeGaps {
    /// The picture slot opened last, for the preview; -1 when there is none.
    int lastPicture = -1;

    bool AllPlaced() const;
};

class ThemeEditor {
public:
    /// tempDir is the staging folder. Without a log, choices and field exits are not recorded.
    explicit ThemeEditor(std::string tempDir, std::unique_ptr<ActivityLog> log = nullptr);

    const ThemeDocument& Document() const { return document_; }
    bool Building() const { return building_; }

    /// observer runs once after every operation that changed the document, also one that
    /// failed half-way, since the steps done before a failure stay done, and is told what the
    /// operation may have changed. What it throws after an operation that succeeded is thrown
    /// by the operation.
    void Subscribe(std::function<void(const DocumentChange&)> observer);

    /// Opens the log with its start entry. Throws InOutError; the editor works on without it.
    void OpenLog(const UtcTime& startTime);
    /// Writes the closing entry. Throws InOutError.
    void CloseLog();

    /// A new theme's texts: what the document starts from and HasWork compares against. A
    /// change of the whole document.
    void NewTheme(const ThemeMetadata& metadata);
    /// Whether the user has chosen anything or changed a text since the theme was started or
    /// opened.
    bool HasWork() const;

    /// Replaces the theme with the one in a theme archive, as if its files had been chosen in
    /// the order of its descriptor: each is staged under its slot's name with its entry's time,
    /// listed, logged as "<archive>/<entry>" and marked. The archive is read whole first, so one
    /// that is damaged or breaks a limit throws (StreamError, ZipError) and changes nothing.
    /// Refused (nullopt) while a build runs. A change of the whole document.
    std::optional<OpenedTheme> OpenTheme(const std::string& archivePath);

    /// A change of that text, when it differs.
    void SetText(MetadataField field, std::string text);
    /// The entry written when the user leaves a metadata field, whatever it holds.
    void LogFieldExit(MetadataField field);

    /// The slot shows path; the file is staged, listed, logged and the slot marked, in that
    /// order. A failure ends it at that step and is thrown; the steps before it stay done.
    /// Refused (false) while a build runs. A change of that slot.
    bool ChooseSlotFile(int slot, const std::string& path);
    /// CSEdit shows path; the file is staged as the custom scheme and listed. Throws like
    /// ChooseSlotFile; refused while a build runs. A change of the scheme.
    bool ChooseColourScheme(const std::string& path);
    /// CheckBox1: the built-in scheme, or whatever custom scheme is staged. A change of the
    /// scheme, when it differs.
    void SetUseDefaultScheme(bool useDefault);

    /// "Создать тему". False when the theme is incomplete (the status says why) or a build is
    /// already running. Failures are thrown. A build that succeeds has deleted the files it
    /// packed, and the document forgets them: a change of the whole document.
    bool Build(const BuildOptions& options, BuildReporter& reporter);

private:
    void Notify(const DocumentChange& change) const;
    void NotifyAfterFailure(const DocumentChange& change) const noexcept;
    /// Runs the operation and then Notify, also when the operation throws.
    template <typename Operation>
    auto ThenNotify(const DocumentChange& change, Operation operation);
    /// Lists a file staged for the slot and logs the choice; only a choice whose log line is
    /// written marks the slot.
    void RecordLoggedChoice(int slot, SlotFile file);

    ThemeDocument document_;
    std::unique_ptr<ActivityLog> log_;
    std::vector<std::function<void(const DocumentChange&)>> observers_;
    // What HasWork compares against: the theme as it was started or opened.
    ThemeMetadata startTexts_;
    std::array<std::string, SlotCount> startPicked_;
    SchemeChoice startScheme_;
    bool building_ = false;
};
