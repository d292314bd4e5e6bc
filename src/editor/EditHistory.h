#pragma once
// The steps the user can undo and redo: each holds the document before and after it and the
// staged files either one lists. A later choice for the same slot replaces its staged file, and
// a build deletes what it packed, so the bytes each step may have to put back are kept apart, in
// a hidden folder of the staging folder, as hard links (copies where a link cannot be made).

#include "model/ThemeDocument.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// What a step did, as the editor knows it; the window words it.
struct StepName {
    enum class Kind {
        Choice,        // a file chosen for slot
        Text,          // an edit of field
        Scheme,        // a custom scheme file chosen
        DefaultScheme, // the built-in scheme's check box
        Clear,         // slot cleared
        OpenTheme,     // a theme archive opened
        OpenProject,   // a theme project opened
        NewTheme,
    };

    Kind kind = Kind::NewTheme;
    int slot = -1;                              // for Choice and Clear
    MetadataField field = MetadataField::Title; // for Text

    static StepName OfChoice(int slot) { return {Kind::Choice, slot}; }
    static StepName OfClear(int slot) { return {Kind::Clear, slot}; }
    static StepName OfText(MetadataField field) { return {Kind::Text, -1, field}; }
    static StepName Of(Kind kind) { return {kind}; }

    /// Whether the step put another theme in place of the one before it.
    bool ReplacesTheme() const {
        return kind == Kind::OpenTheme || kind == Kind::OpenProject || kind == Kind::NewTheme;
    }

    bool operator==(const StepName&) const = default;
};

/// The staged files a document lists, each by the name its bytes are kept under.
using KeptFiles = std::map<std::string, std::string>;

/// Where the document at one place in the history belongs.
struct Binding {
    /// The project it is bound to, as the editor's user names it (the project's folder); empty
    /// for a theme that is none.
    std::string project;
    /// Nothing to lose: the document is what its project holds, or what was opened or begun.
    bool clean = true;

    bool operator==(const Binding&) const = default;
};

/// The document and its staged bytes at one moment.
struct EditState {
    ThemeDocument document;
    KeptFiles files;
};

class EditHistory {
public:
    /// tempDir is the staging folder; the kept bytes live in a hidden folder of it,
    /// ".kestrova-undo-XXXXXX", held locked while the editor runs.
    explicit EditHistory(std::string tempDir);
    /// Removes the kept bytes; a run that is killed leaves them to the next one to remove.
    ~EditHistory();
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    /// The document with the staged files it lists, kept so that they can be put back. A listed
    /// file that a build has deleted is kept as it was kept last; one never kept, or the unlisted
    /// scheme file once it is missing, is left out and, on undo, left as it is then.
    EditState Keep(const ThemeDocument& document);
    /// Gives back what Keep kept, for a state that no step holds.
    void Release(const EditState& state);

    /// A step from before to after, dropping the steps that were undone. An edit of the field
    /// edited by the step before joins it until EndTyping.
    void Record(StepName name, EditState before, EditState after);
    /// The next edit of a text is a step of its own.
    void EndTyping() { typing_ = false; }
    /// Forgets every step; the document stays bound as it is.
    void Clear();

    /// The binding of the place the history stands at.
    const Binding& Bound() const { return bindings_[done_]; }
    /// Binds the current place to project, with the places around it that no step replacing the
    /// whole theme parts from it: they show one theme, which a save keeps in one project. clean
    /// is the current place's alone.
    void Bind(const std::string& project, bool clean);
    /// The current place's document is now what its project holds, so no other place bound to
    /// that project is clean any more.
    void Saved();

    std::optional<StepName> UndoName() const;
    std::optional<StepName> RedoName() const;

    /// Puts the staged files the step before the current one listed back as they were, removes
    /// what current lists and that one does not, and returns its document. Throws StreamError
    /// when a file cannot be put back; the history is then as it was.
    ThemeDocument Undo(const ThemeDocument& current);
    ThemeDocument Redo(const ThemeDocument& current);

private:
    struct Step {
        StepName name;
        EditState before;
        EditState after;
    };

    struct Store;

    /// The hidden folder the bytes are kept in, made at the first file kept. False when it
    /// cannot be made.
    bool MakeStore();
    /// Makes the staging folder hold what state lists, as it was kept.
    void PutBack(const EditState& state, const ThemeDocument& current);
    /// PutBack, undone again when it fails.
    ThemeDocument Move(const EditState& to, const ThemeDocument& current);
    std::string KeptPath(const std::string& name) const;
    void Hold(const std::string& name) { ++users_[name]; }
    void Drop(const std::string& name);
    void DropSteps(std::size_t from);

    std::string tempDir_;
    std::unique_ptr<Store> store_;
    std::vector<Step> steps_;
    std::size_t done_ = 0; // steps_[0, done_) are done; the rest were undone
    // One per place: before each step, and after the last.
    std::vector<Binding> bindings_{Binding{}};
    bool typing_ = false;
    std::size_t nextName_ = 0;
    // Kept bytes by the file they were kept from (device, inode): a staged file is replaced by
    // renaming a new one over it, never written in place, so the same inode holds the same bytes.
    std::map<std::pair<unsigned long long, unsigned long long>, std::string> byFile_;
    std::map<std::string, std::size_t> users_;
    // By staged path, the bytes kept from it last, held for when a build has deleted it.
    std::map<std::string, std::string> lastKept_;
};
