/*
 * Keeps the theme being made and answers every slot query from one list of package entries: a
 * slot's choices, its current file, whether it is marked and the package list are all read back
 * from entries_ in append order. The metadata table pairs each field with a member pointer, so
 * Text and SetText reach the right string through it. The Record methods append an entry and also
 * set the shown path, while the Pick methods change only the shown path.
 */
#include "ThemeDocument.h"

#include <algorithm>
#include <utility>

// Rows must follow MetadataField's order, because FieldInfo indexes by the enum's value: Version
// (3) reads row 3.
const std::array<MetadataFieldInfo, MetadataFieldCount> MetadataFields = {{
    {MetadataField::Title, &ThemeMetadata::Title, "txt", "Title:", "The Name of theme change to ",
     "title", "Название"},
    {MetadataField::Author, &ThemeMetadata::Author, "txt",
     "Author:", "The Author of theme change to ", "author", "Автор"},
    {MetadataField::Published, &ThemeMetadata::Published, "txt",
     "Published:", "The Creation date of theme change to ", "published", "Дата создания"},
    {MetadataField::Version, &ThemeMetadata::Version, "txt",
     "Version:", "The Version of theme change to ", "version", "Версия темы"},
    // The resolution is read-only: never logged, never taken from a manifest.
    {MetadataField::Resolution, &ThemeMetadata::Resolution, "txt", "Resolution:", "", "",
     "Разрешение"},
    {MetadataField::Vendor, &ThemeMetadata::Vendor, "txt",
     "Vendor:", "The Vendor of theme change to ", "vendor", "Продавец"},
    {MetadataField::Price, &ThemeMetadata::Price, "txt", "Price:", "The Price of theme change to ",
     "price", "Цена"},
    {MetadataField::Url, &ThemeMetadata::Url, "url", "URL:", "The URL of theme change to ", "url",
     "URL"},
}};

const MetadataFieldInfo& FieldInfo(MetadataField field) {
    return MetadataFields[static_cast<std::size_t>(field)];
}

ThemeDocument::ThemeDocument(std::string tempDir, ThemeMetadata metadata)
    : tempDir_(std::move(tempDir)), metadata_(std::move(metadata)) {}

const std::string& ThemeDocument::Text(MetadataField field) const {
    return metadata_.*FieldInfo(field).text;
}

const std::string& ThemeDocument::PickedPath(int slot) const {
    return picked_[static_cast<std::size_t>(slot)];
}

std::vector<SlotFile> ThemeDocument::Choices(int slot) const {
    std::vector<SlotFile> files;
    for (const PackageEntry& entry : entries_)
        if (entry.slot == slot)
            files.push_back(entry.file);
    return files;
}

// Searches from the back, so the latest choice wins: after two choices for slot 5, the second file
// is returned.
const SlotFile* ThemeDocument::CurrentFile(int slot) const {
    const auto last =
        std::find_if(entries_.rbegin(), entries_.rend(),
                     [slot](const PackageEntry& entry) { return entry.slot == slot; });
    return last == entries_.rend() ? nullptr : &last->file;
}

// Only marked entries set a flag. RecordScheme appends unmarked entries, so their SchemeEntry slot
// of -1 is not used as an index here.
std::array<std::uint8_t, SlotCount> ThemeDocument::SlotChosen() const {
    std::array<std::uint8_t, SlotCount> chosen{};
    for (const PackageEntry& entry : entries_)
        if (entry.marked)
            chosen[static_cast<std::size_t>(entry.slot)] = 1;
    return chosen;
}

bool ThemeDocument::IsChosen(int slot) const {
    return std::any_of(entries_.begin(), entries_.end(), [slot](const PackageEntry& entry) {
        return entry.slot == slot && entry.marked;
    });
}

bool ThemeDocument::AllSlotsChosen() const {
    const auto chosen = SlotChosen();
    return std::all_of(chosen.begin(), chosen.end(), [](std::uint8_t f) { return f != 0; });
}

// The staged path comes from the last scheme entry, so it stays empty until RecordScheme runs, and
// pickedPath can be newer than it when staging failed.
SchemeChoice ThemeDocument::Scheme() const {
    SchemeChoice scheme{useDefaultScheme_, pickedScheme_, {}};
    if (const SlotFile* staged = CurrentFile(SchemeEntry))
        scheme.stagedPath = staged->stagedPath;
    return scheme;
}

PackageList ThemeDocument::FilesList() const {
    PackageList list;
    list.reserve(entries_.size());
    for (const PackageEntry& entry : entries_)
        list.push_back(entry.file.stagedPath);
    return list;
}

bool ThemeDocument::SetText(MetadataField field, std::string text) {
    std::string& current = metadata_.*FieldInfo(field).text;
    // Unchanged text returns false and leaves the document as it was.
    if (current == text)
        return false;
    current = std::move(text);
    return true;
}

void ThemeDocument::SetTexts(ThemeMetadata metadata) {
    metadata_ = std::move(metadata);
}

void ThemeDocument::PickSlotFile(int slot, std::string path) {
    picked_[static_cast<std::size_t>(slot)] = std::move(path);
}

void ThemeDocument::RecordChoice(int slot, SlotFile file, bool marked) {
    // The shown path is overwritten even when marked is false, so the field shows the staged
    // file's source either way.
    picked_[static_cast<std::size_t>(slot)] = file.sourcePath;
    entries_.push_back(PackageEntry{slot, std::move(file), marked});
}

void ThemeDocument::PickScheme(std::string path) {
    pickedScheme_ = std::move(path);
}

void ThemeDocument::RecordScheme(SlotFile file) {
    pickedScheme_ = file.sourcePath;
    entries_.push_back(PackageEntry{SchemeEntry, std::move(file), false});
}

void ThemeDocument::SetUseDefaultScheme(bool useDefault) {
    useDefaultScheme_ = useDefault;
}

// Only the entries go. Picked paths, texts and the scheme flag stay, so the fields keep their
// paths while no slot counts as chosen.
void ThemeDocument::ForgetStagedFiles() {
    entries_.clear();
}
