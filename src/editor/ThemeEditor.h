#pragma once
// The operations on the theme document that the window and kestrova-build share: each does its
// steps once, in their order, and tells the views what in the document it changed.

#include "ActivityLog.h"
#include "EditHistory.h"
#include "RecoveryOrigins.h"
#include "model/DocumentChange.h"
#include "model/ThemeDocument.h"
#include "theme/ThemeBuild.h"
#include "theme/ThemeContents.h"
#include "theme/ThemeProject.h"

#include <array>
#include <functional>
#include <map>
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

/// What opening a project could not place: the files its manifest names that are not there.
struct OpenedProject {
    std::vector<MissingFile> missingFiles;
    /// The picture slot opened last, for the preview; -1 when there is none.
    int lastPicture = -1;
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

    /// A new theme: nothing chosen, bound to no project. A change of the whole document.
    void NewTheme(const ThemeMetadata& metadata);
    /// Whether the theme differs from what it was when it was begun, opened or saved last: a
    /// step taken since, or one taken back, away from that place in the history.
    bool HasWork() const { return !history_.Bound().clean; }
    /// The project the theme is bound to, as OpenProject, SaveProject or BindProject named it;
    /// empty when none. Undo and redo of a step that replaced the theme bind it as it was
    /// bound before and after the step.
    const std::string& Project() const { return history_.Bound().project; }
    /// Binds the theme to project, which holds it as it was last saved or opened there.
    void BindProject(const std::string& project);

    /// Replaces the theme with the one in a theme archive, as if its files had been chosen in
    /// the order of its descriptor: each is staged under its slot's name with its entry's time,
    /// listed, logged as "<archive>/<entry>" and marked. The archive is read whole first, so one
    /// that is damaged or breaks a limit throws (StreamError, ZipError) and changes nothing.
    /// Refused (nullopt) while a build runs. A change of the whole document.
    std::optional<OpenedTheme> OpenTheme(const std::string& archivePath);

    /// Replaces the theme with a project's (path: its folder or its theme.ini), as if its files
    /// had been chosen in its manifest's order: each staged, listed, logged and marked, then the
    /// custom scheme. The manifest is read whole first, so one at fault throws KestrovaError
    /// naming the line and changes nothing. A file it names that is missing is listed in the
    /// result and shown in its field, as after a failed choice. Staging failures are thrown as
    /// a choice throws them. Refused (nullopt) while a build runs. A change of the whole
    /// document; once every file is staged, the theme is bound to project, or to path when
    /// project is empty.
    std::optional<OpenedProject> OpenProject(const std::string& path,
                                             const std::string& project = {});
    /// Opens the recovery a run left in folder as OpenProject opens a project, but each file
    /// shown and logged as the file it came from, with the fields as they were, its bytes kept
    /// for later builds so that the folder can go. The theme is unsaved work, bound to no project.
    std::optional<OpenedProject> RestoreRecovery(const std::string& folder);
    /// Writes the theme into folder as a project (WriteThemeProject) from its staged files,
    /// staged again first when a build has packed and deleted them, and binds it to folder.
    /// Throws KestrovaError; refused (nullopt) while a build runs.
    std::optional<SavedProject> SaveProject(const std::string& folder);

    /// A change of that text, when it differs.
    void SetText(MetadataField field, std::string text);
    /// The entry written when the user leaves a metadata field, whatever it holds.
    void LogFieldExit(MetadataField field);

    /// The slot shows path; the file is staged, listed, logged and the slot marked, in that
    /// order. A failure ends it at that step and is thrown; the steps before it stay done.
    /// Refused (false) while a build runs. A change of that slot.
    bool ChooseSlotFile(int slot, const std::string& path);
    /// «Очистить»: takes the slot's files out of the theme: its package-list entries, its mark,
    /// the path its field shows and its staged files. Refused (false) while a build runs. A
    /// change of that slot.
    bool ClearSlot(int slot);
    /// CSEdit shows path; the file is staged as the custom scheme and listed. Throws like
    /// ChooseSlotFile; refused while a build runs. A change of the scheme.
    bool ChooseColourScheme(const std::string& path);
    /// CheckBox1 cleared and path chosen as ChooseColourScheme chooses it, in one step: a scheme
    /// file dropped on the window or saved from the scheme window is one to use.
    bool UseColourSchemeFile(const std::string& path);
    /// CheckBox1: the built-in scheme, or whatever custom scheme is staged. A change of the
    /// scheme, when it differs.
    void SetUseDefaultScheme(bool useDefault);

    /// The step Undo would take back and the one Redo would make again; nullopt when none.
    std::optional<StepName> UndoName() const { return history_.UndoName(); }
    std::optional<StepName> RedoName() const { return history_.RedoName(); }
    /// Takes the last step back: the document as it was before it, and the staged files it
    /// listed with the bytes they held then. Writes no log line. False when there is nothing to
    /// undo or a build runs. Throws StreamError when a staged file cannot be put back, and the
    /// document stays as it was. A change of the whole document.
    bool Undo();
    /// Makes the step Undo took back again, as Undo does.
    bool Redo();
    /// Leaving a text field: the next edit of it is a step of its own.
    void EndTextEdit() { history_.EndTyping(); }
    /// Forgets every step: what the window's start-up did is not the user's to undo.
    void ForgetHistory() { history_.Clear(); }

    /// "Создать тему". False when the theme is incomplete (the status says why) or a build is
    /// already running. Failures are thrown. The theme stays chosen after a build, which has
    /// deleted the files it packed: the next build (or save) stages every listed file again
    /// from where it came. A build that succeeds is a change of the whole document.
    bool Build(const BuildOptions& options, BuildReporter& reporter);

private:
    void Notify(const DocumentChange& change) const;
    void NotifyAfterFailure(const DocumentChange& change) const noexcept;
    /// Runs the operation and then Notify, also when the operation throws.
    template <typename Operation>
    auto ThenNotify(const DocumentChange& change, Operation operation);
    /// ThenNotify, with what the operation changes in the document and its staged files made
    /// one step of the history named name, also when it fails half-way. A step that changes
    /// nothing is none.
    template <typename Operation>
    auto AsStep(StepName name, const DocumentChange& change, Operation operation,
                std::optional<Binding> bound = std::nullopt);
    /// Lists a file staged for the slot and logs the choice; only a choice whose log line is
    /// written marks the slot.
    void RecordLoggedChoice(int slot, SlotFile file);
    /// A choice's steps: the slot shows path; the file is staged, listed, logged and marked.
    void StageChoice(int slot, const std::string& path);
    /// A scheme file's choice as one step, the check box cleared first when clearBox is true.
    bool StageSchemeStep(const std::string& path, bool clearBox);
    /// OpenProject, or with origins RestoreRecovery, the theme bound as bound says once all is
    /// staged.
    std::optional<OpenedProject> OpenProjectFiles(const std::string& path,
                                                  const RecoveryOrigins* origins, Binding bound);
    /// What a build has deleted once packed, every listed file, staged again from its source.
    void StageAgain();
    /// A theme replaced whole: its files are staged as it lists them.
    void ForgetSources();

    /// An opened archive's entry, which no file holds, kept to be staged again.
    struct ArchiveSource {
        std::shared_ptr<const ThemeArchive> archive;
        std::size_t entry;
    };

    ThemeDocument document_;
    EditHistory history_;
    std::unique_ptr<ActivityLog> log_;
    std::vector<std::function<void(const DocumentChange&)>> observers_;
    // The texts the theme was begun, opened or saved with: an archive without a descriptor
    // opens with them.
    ThemeMetadata startTexts_;
    bool building_ = false;
    // By SlotFile::keptAs, the bytes of the files an opened theme or a restored recovery staged.
    std::map<std::string, ArchiveSource> archiveSources_;
    // Set once a build has deleted the staged files it packed.
    bool stagedFilesPacked_ = false;
};
