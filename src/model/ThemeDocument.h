#pragma once
// The theme being made: its texts, what was chosen for each slot and in which order, the colour
// scheme, and the package list the descriptor and the archive are made from. Every view shows
// this one document and changes it only through the theme editor.

#include "WorkUnit.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The eight descriptive texts, held as UTF-8, with the values a new theme starts from.
struct ThemeMetadata {
    std::string Title;                         // TNEdit; also the archive's base name
    std::string Author;                        // TAEdit
    std::string Published;                     // TDEdit; start-up puts today's date here
    std::string Version = "1.0";               // TVEdit
    std::string Resolution = "240x320 pixels"; // TREdit, read-only
    std::string Vendor;                        // TVendEdit
    std::string Price = "0";                   // TPEdit
    std::string Url;                           // TUEdit

    bool operator==(const ThemeMetadata&) const = default;
};

/// The metadata texts in the order of the window's settings page and the descriptor's lines.
enum class MetadataField { Title, Author, Published, Version, Resolution, Vendor, Price, Url };

inline constexpr int MetadataFieldCount = 8;

/// What each metadata text is called where it is written down.
struct MetadataFieldInfo {
    MetadataField field;
    std::string ThemeMetadata::*text;
    std::string_view element;     // "txt" or "url" in config.spc
    std::string_view name;        // the descriptor's name attribute, "Title:"
    std::string_view logPrefix;   // the log line written when the user leaves the field
    std::string_view manifestKey; // kestrova-build's [theme] key
    std::string_view caption;     // how messages name the field
};

extern const std::array<MetadataFieldInfo, MetadataFieldCount> MetadataFields;

const MetadataFieldInfo& FieldInfo(MetadataField field);

/// The package list: files to pack, in the order they were appended. Equal entries stay.
using PackageList = std::vector<std::string>;

/// A chosen file and its copy in the staging folder.
struct SlotFile {
    std::string sourcePath; // as the user gave it
    std::string stagedPath; // its copy in the staging folder
    /// What the editor keeps the bytes under when no file at sourcePath is to give them again:
    /// an opened theme's "<archive>/<entry>", a restored recovery's file. Empty for a file of the
    /// user's own.
    std::string keptAs = {};

    bool operator==(const SlotFile&) const = default;
};

/// What a package-list entry that belongs to no slot belongs to: the custom colour scheme.
inline constexpr int SchemeEntry = -1;

/// One entry of the package list together with the choice that appended it.
struct PackageEntry {
    int slot = SchemeEntry; // the slot chosen, or SchemeEntry
    SlotFile file;          // the entry is file.stagedPath
    /// Whether the choice marked its slot. A choice whose log line could not be written stays
    /// listed, since its file is staged, but leaves the slot as it was. A scheme marks nothing.
    bool marked = false;

    bool operator==(const PackageEntry&) const = default;
};

/// The colour scheme the theme packs: the built-in one, or a staged file.
struct SchemeChoice {
    bool useDefault = true; // CheckBox1
    /// The custom file picked last (CSEdit), also when staging it failed.
    std::string pickedPath;
    /// Where the last custom file that was staged lies; empty before the first.
    std::string stagedPath;

    bool operator==(const SchemeChoice&) const = default;
};

/// The theme document. Its operations keep one rule: every package-list entry belongs to the
/// choice that appended it, so a slot is chosen only through an entry it owns and the list holds
/// nothing that no choice put there. It is a plain value: a copy is a snapshot, and assigning
/// one back restores the document exactly.
class ThemeDocument {
public:
    ThemeDocument() = default;
    /// tempDir is the staging folder, without a trailing separator.
    explicit ThemeDocument(std::string tempDir, ThemeMetadata metadata = {});

    const std::string& TempDir() const { return tempDir_; }
    const ThemeMetadata& Metadata() const { return metadata_; }
    const std::string& Text(MetadataField field) const;

    /// The path picked last for the slot, which its field shows, also when staging it failed;
    /// empty before the first.
    const std::string& PickedPath(int slot) const;
    const std::array<std::string, SlotCount>& PickedPaths() const { return picked_; }
    /// Every file staged for the slot, in the order of the choices.
    std::vector<SlotFile> Choices(int slot) const;
    /// The file staged last for the slot, or nullptr.
    const SlotFile* CurrentFile(int slot) const;
    /// 1 for each slot a choice has marked, 0 before.
    std::array<std::uint8_t, SlotCount> SlotChosen() const;
    bool IsChosen(int slot) const;
    bool AllSlotsChosen() const;

    SchemeChoice Scheme() const;

    /// The staged paths, in the order the choices appended them.
    PackageList FilesList() const;
    /// The same entries, each with the choice it belongs to.
    const std::vector<PackageEntry>& Entries() const { return entries_; }

    /// False when the field held text already.
    bool SetText(MetadataField field, std::string text);
    void SetTexts(ThemeMetadata metadata);

    /// The slot's field shows path; nothing is staged yet.
    void PickSlotFile(int slot, std::string path);
    /// A file staged for the slot: its field shows the source, its copy is listed, and the slot
    /// is marked when marked is true.
    void RecordChoice(int slot, SlotFile file, bool marked);

    /// CSEdit shows path; nothing is staged yet.
    void PickScheme(std::string path);
    /// A custom scheme staged: CSEdit shows the source and its copy is listed.
    void RecordScheme(SlotFile file);
    void SetUseDefaultScheme(bool useDefault);

    /// Takes the slot out of the theme: the entries its choices appended and the path its field
    /// shows. Returns the staged paths the list no longer names.
    std::vector<std::string> ClearSlot(int slot);

    bool operator==(const ThemeDocument&) const = default;

private:
    std::string tempDir_;
    ThemeMetadata metadata_;
    std::array<std::string, SlotCount> picked_;
    bool useDefaultScheme_ = true;
    std::string pickedScheme_;
    std::vector<PackageEntry> entries_;
};
