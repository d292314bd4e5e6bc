/*
 * Checks the files chosen for a theme and grades what the check finds. CheckThemeFiles runs
 * CheckElementFile for each slot in turn. That reads the file through OpenElementFile, then either
 * sniffs a melody or lets the supplied PictureReader fill in format, size and frames, and after
 * that judges extension, placement and grade order. A finding's grade comes only from GradeOf, so
 * HasError, Tally and SortFindings agree with one another. CheckSchemeFile reads a custom colour
 * scheme on its own; Tally adds its errors to the element findings, and ThemeUnfit counts any
 * error or missing element against the theme.
 */
#include "ElementCheck.h"

#include "MediaSniffing.h"
#include "system/Errors.h"
#include "system/PathNames.h"

#include <algorithm>
#include <cerrno>

const char* GradeName(CheckGrade grade) {
    switch (grade) {
    case CheckGrade::Error:
        return "error";
    case CheckGrade::Warning:
        return "warning";
    case CheckGrade::Note:
        return "note";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

CheckGrade GradeOf(FindingCode code) {
    switch (code) {
    case FindingCode::BeyondScreen:
    case FindingCode::SingleFrame:
        return CheckGrade::Warning;
    case FindingCode::WallpaperSize:
        return CheckGrade::Note;
    // Every code not listed is an error, so a new FindingCode counts as one unless it is added
    // above.
    default:
        return CheckGrade::Error;
    }
}

bool ElementReport::HasError() const {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& finding) {
        return GradeOf(finding.code) == CheckGrade::Error;
    });
}

int SchemeReport::ErrorCount() const {
    // Each scheme finding and each problem in the reading counts as one error; none is graded
    // lower.
    return static_cast<int>(findings.size() + reading.Problems.size());
}

CheckTally Tally(const ThemeReport& report) {
    CheckTally tally;
    tally.errors += report.scheme.ErrorCount();
    for (const ElementReport& element : report.elements) {
        // A missing element has no findings, since its check returns before reading, so it is
        // counted only here.
        if (element.Missing())
            ++tally.missing;
        for (const Finding& finding : element.findings)
            switch (GradeOf(finding.code)) {
            case CheckGrade::Error:
                ++tally.errors;
                break;
            case CheckGrade::Warning:
                ++tally.warnings;
                break;
            case CheckGrade::Note:
                ++tally.notes;
                break;
            }
    }
    return tally;
}

bool ThemeUnfit(const ThemeReport& report) {
    const CheckTally tally = Tally(report);
    return tally.errors > 0 || tally.missing > 0;
}

std::optional<FileBytes> OpenElementFile(ElementReport& report) {
    FileBytes file = FileBytes::Read(report.path, MaxElementFileSize);
    // Set before the state is looked at, so whatever size FileBytes reports is kept even when the
    // read fails.
    report.facts.fileSize = file.Size();
    switch (file.State()) {
    case FileBytes::Status::Failed:
        report.findings.emplace_back(FindingCode::Unreadable, SystemReason(file.Error()));
        return std::nullopt;
    case FileBytes::Status::NotRegular:
        report.findings.emplace_back(FindingCode::NotAFile);
        return std::nullopt;
    case FileBytes::Status::CutShort:
        report.findings.emplace_back(FindingCode::Unreadable, "it grew shorter while it was read");
        return std::nullopt;
    case FileBytes::Status::TooLarge:
        report.findings.emplace_back(FindingCode::Unreadable, SystemReason(EFBIG));
        return std::nullopt;
    case FileBytes::Status::Read:
        break;
    }
    // A regular file read whole but holding no bytes is an error of its own.
    if (file.Bytes().empty()) {
        report.findings.emplace_back(FindingCode::EmptyFile);
        return std::nullopt;
    }
    return file;
}

void JudgeMelody(ElementReport& report, std::string_view bytes) {
    // An empty format means sniffing failed, and the extension is then not judged.
    report.facts.format = std::string(SniffMelodyFormat(bytes));
    if (report.facts.format.empty())
        report.findings.emplace_back(FindingCode::NotAMelody);
    else
        JudgeExtension(report);
}

void JudgeExtension(ElementReport& report) {
    // The extension is taken with its leading dot, which is dropped before comparing.
    std::string_view extension = FileExtension(report.path);
    if (!extension.empty())
        extension.remove_prefix(1);
    if (!ExtensionFitsFormat(report.facts.format, extension))
        report.findings.emplace_back(FindingCode::ExtensionMismatch, std::string(extension));
}

void JudgePlacement(ElementReport& report) {
    const ElementFacts& facts = report.facts;
    const SlotLayout& layout = SlotLayouts[report.slot];
    // An unknown size (0) skips every placement check, including the wallpaper's size.
    if (facts.width <= 0 || facts.height <= 0)
        return;
    if (layout.kind == skPicture) {
        // Overhang past each edge. For example, a picture 200 wide placed at x 100 on a screen 240
        // wide gives right = 60. A side that fits comes out negative and is reported as 0 when
        // only the other side overflows.
        const int right = layout.x + facts.width - ScreenWidth;
        const int bottom = layout.y + facts.height - ScreenHeight;
        if (right > 0 || bottom > 0)
            report.findings.emplace_back(FindingCode::BeyondScreen, std::max(right, 0),
                                         std::max(bottom, 0));
    }
    // Only a known single frame warns; 0 frames (unknown) does not.
    if (layout.kind == skAnimation && facts.frames == 1)
        report.findings.emplace_back(FindingCode::SingleFrame);
    if (report.slot == IdleWallpaperSlot &&
        (facts.width != ScreenWidth || facts.height != ScreenHeight))
        report.findings.emplace_back(FindingCode::WallpaperSize);
}

void SortFindings(ElementReport& report) {
    // Relies on CheckGrade being declared Error, Warning, Note; stable sorting keeps the order
    // findings were added within each grade.
    std::stable_sort(
        report.findings.begin(), report.findings.end(), [](const Finding& a, const Finding& b) {
            return static_cast<int>(GradeOf(a.code)) < static_cast<int>(GradeOf(b.code));
        });
}

ElementReport CheckMelodyFile(int slot, const std::string& path) {
    ElementReport report;
    report.slot = slot;
    report.path = path;
    // A missing element is reported with no findings and no facts.
    if (path.empty())
        return report;
    if (std::optional<FileBytes> file = OpenElementFile(report))
        JudgeMelody(report, file->Bytes());
    SortFindings(report);
    return report;
}

ElementReport CheckElementFile(int slot, const std::string& path, const PictureReader& read) {
    // Melody slots never call read.
    if (SlotLayouts[slot].kind == skMelody)
        return CheckMelodyFile(slot, path);
    ElementReport report;
    report.slot = slot;
    report.path = path;
    if (path.empty())
        return report;
    std::optional<FileBytes> file = OpenElementFile(report);
    if (!file)
        return report;
    const std::string_view bytes = file->Bytes();
    const PictureReading reading = read(bytes, report.facts);
    if (report.facts.format.empty()) {
        // A sound chosen by mistake is worth naming.
        report.facts.format = std::string(SniffMelodyFormat(bytes));
        // Returns before sorting, since this is the only finding.
        report.findings.emplace_back(FindingCode::NotAPicture);
        return report;
    }
    // A damaged or oversized picture still has its extension and placement judged, from whatever
    // facts the reader filled in.
    if (reading == PictureReading::Damaged)
        report.findings.emplace_back(FindingCode::DamagedPicture);
    if (reading == PictureReading::TooLarge)
        report.findings.emplace_back(FindingCode::PictureTooLarge);
    JudgeExtension(report);
    JudgePlacement(report);
    SortFindings(report);
    return report;
}

SchemeReport CheckSchemeFile(const std::string& path) {
    SchemeReport report;
    report.path = path;
    if (path.empty())
        return report;
    // Same limit and the same failure findings as OpenElementFile, but an empty file is not a
    // finding here; it goes on to ReadColourScheme.
    const FileBytes file = FileBytes::Read(path, MaxElementFileSize);
    switch (file.State()) {
    case FileBytes::Status::Failed:
        report.findings.emplace_back(FindingCode::Unreadable, SystemReason(file.Error()));
        return report;
    case FileBytes::Status::NotRegular:
        report.findings.emplace_back(FindingCode::NotAFile);
        return report;
    case FileBytes::Status::CutShort:
        report.findings.emplace_back(FindingCode::Unreadable, "it grew shorter while it was read");
        return report;
    case FileBytes::Status::TooLarge:
        report.findings.emplace_back(FindingCode::Unreadable, SystemReason(EFBIG));
        return report;
    case FileBytes::Status::Read:
        break;
    }
    // fileSize is set only after a whole read.
    report.fileSize = file.Bytes().size();
    report.reading = ReadColourScheme(file.Bytes());
    return report;
}

ThemeReport CheckThemeFiles(const ThemeFiles& files, const PictureReader& read) {
    ThemeReport report;
    for (int slot = 0; slot < SlotCount; ++slot)
        report.elements[slot] = CheckElementFile(slot, files[slot].value_or(std::string()), read);
    return report;
}
