/*
 * Turns the findings of an element check and of a colour-scheme reading into English lines.
 * FindingWords and SchemeFaultWords pick the wording for each code, and FindingLine puts the grade
 * in front. ElementLine and SchemeLine join a file's facts with its findings, each after a
 * semicolon. Scheme faults from the reading are graded as errors, and the scheme's file-level
 * findings reuse FindingLine through an ElementReport that carries only the scheme's path.
 */
#include "CheckReportText.h"

#include "system/PathNames.h"
#include "theme/ColourScheme.h"

namespace {

// Count(1, "pixel", "pixels") gives "1 pixel"; zero takes the plural, as in "0 errors".
std::string Count(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Size(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string Screen() {
    return Size(ScreenWidth, ScreenHeight);
}

// finding.detail carries the reason for Unreadable and the extension for ExtensionMismatch; the
// width, height and format come from the report's facts.
std::string FindingWords(const ElementReport& report, const Finding& finding) {
    const ElementFacts& facts = report.facts;
    switch (finding.code) {
    case FindingCode::Unreadable:
        return "cannot read the file: " + finding.detail;
    case FindingCode::NotAFile:
        return "not a regular file";
    case FindingCode::EmptyFile:
        return "the file is empty";
    case FindingCode::NotAPicture:
        return "cannot be decoded as a picture";
    case FindingCode::DamagedPicture:
        return "the picture data is damaged or cut short";
    case FindingCode::PictureTooLarge:
        return "the picture is " + Size(facts.width, facts.height) + ", too large for the decoder";
    case FindingCode::NotAMelody:
        return "the content is none of MIDI, AAC (ADTS) or MP3";
    case FindingCode::ExtensionMismatch:
        // An empty detail means the name has no extension; otherwise the detail gets its dot back
        // in front, as in ".jpg".
        return "the content is " + facts.format + ", but the name ends in " +
               (finding.detail.empty() ? std::string("no extension") : "." + finding.detail);
    case FindingCode::BeyondScreen: {
        std::string where;
        // Either margin may be zero: with right 10 and bottom 0 the text reads "by 10 pixels on
        // the right", and with both above zero the two parts are joined by "and".
        if (finding.right > 0)
            where = Count(finding.right, "pixel", "pixels") + " on the right";
        if (finding.bottom > 0)
            where += (where.empty() ? "" : " and ") + Count(finding.bottom, "pixel", "pixels") +
                     " at the bottom";
        return "reaches beyond the " + Screen() + " screen by " + where + "; the phone cuts it off";
    }
    case FindingCode::SingleFrame:
        return "an animation of a single frame";
    case FindingCode::WallpaperSize:
        return Size(facts.width, facts.height) + ", not " + Screen() +
               ": the phone shows it from the screen's top-left corner, so a smaller one leaves "
               "a border and a larger one is cut";
    }
    // A code the switch does not name gives an empty text.
    return {};
}

std::string KeyOfLine(int line) {
    if (line < 2 || line > int(ColourSchemeKeys.size()) + 1)
        return {};
    return std::string(ColourSchemeKeys[std::size_t(line - 2)]);
}

std::string SchemeFaultWords(const ColourSchemeReading& reading, const SchemeProblem& problem) {
    switch (problem.Fault) {
    case sfEmpty:
        return "the file is empty";
    case sfTooLarge:
        return "the file is too large for a colour scheme";
    case sfCarriageReturn:
        return "the lines end in CR LF, not in LF alone";
    case sfNoFinalLineBreak:
        return "no line break after the last row of colours";
    case sfNotAScheme:
        return "expected \"ColourScheme\" and the scheme's name";
    case sfBadName:
        return "the scheme's name is empty or holds control characters";
    case sfBadKey:
        return "expected the key \"" + KeyOfLine(problem.Line) + "\" in a column of 8 characters";
    case sfBadValue:
        return "the value of the key \"" + KeyOfLine(problem.Line) + "\" is wrong";
    case sfNoDataLine:
        return "expected the line \"Data\"";
    case sfBadRow:
        return "expected four three-digit numbers with single spaces between them";
    case sfComponentOver255:
        return "a colour component greater than 255";
    case sfTooShort:
        // A fault on a header line means the file stopped inside the header; past it, Line minus
        // the header's lines minus 1 rows were complete, so a fault on the line just after the
        // header reports 0 rows.
        return problem.Line <= ColourSchemeHeaderLines
                   ? std::string("the file ends in the header")
                   : "the file ends after " +
                         std::to_string(problem.Line - ColourSchemeHeaderLines - 1) + " of " +
                         std::to_string(ColourSchemeRowCount) + " rows of colours";
    case sfExtraLines:
        return "lines after the " + std::to_string(ColourSchemeRowCount) + "th row of colours";
    case sfLengthMismatch:
        return "Length " + reading.Length + ", but the data take " +
               std::to_string(reading.DataSize) + " bytes";
    case sfCrcMismatch:
        return "CRC " + reading.Crc + ", but the data's CRC is " + std::to_string(reading.DataCrc);
    }
    return {};
}

} // namespace

std::vector<std::string> SchemeFindingLines(const SchemeReport& report) {
    std::vector<std::string> lines;
    // Slot 0 with empty facts and findings only lends the scheme's path to FindingLine for the
    // file-level findings.
    const ElementReport file{0, report.path, {}, {}};
    for (const Finding& finding : report.findings)
        lines.push_back(FindingLine(file, finding));
    for (const SchemeProblem& problem : report.reading.Problems) {
        const std::string where =
            problem.Line == 0 ? std::string() : "line " + std::to_string(problem.Line) + ": ";
        lines.push_back(std::string(GradeName(CheckGrade::Error)) + ": " + where +
                        SchemeFaultWords(report.reading, problem));
    }
    return lines;
}

std::string SchemeLine(const SchemeReport& report) {
    std::string line = std::string(ColourSchemeFileName) + ": ";
    // The built-in scheme has no file, so no name, size or findings follow.
    if (report.BuiltIn())
        return line + "the built-in DeepBlue scheme";
    line += std::string(FileNamePart(report.path));
    // A size of 0 is left out, and a size of 1 takes the singular "byte".
    if (report.fileSize > 0)
        line +=
            ", " + std::to_string(report.fileSize) + (report.fileSize == 1 ? " byte" : " bytes");
    for (const std::string& finding : SchemeFindingLines(report))
        line += "; " + finding;
    return line;
}

std::string FindingLine(const ElementReport& report, const Finding& finding) {
    return std::string(GradeName(GradeOf(finding.code))) + ": " + FindingWords(report, finding);
}

std::string ElementLine(const ElementReport& report) {
    // SlotNames and SlotLayouts are indexed by report.slot with no check, so the slot must be a
    // valid slot number.
    std::string line =
        std::string(SlotNames[report.slot]) + " (" + std::to_string(report.slot) + "): ";
    // The size the phone draws the element at, which a picture made for it should have.
    const std::optional<SlotSize> target = SlotTargetSize(report.slot);
    // A slot without a target size gets no "element WxH" part anywhere in the line.
    const std::string element =
        target ? "element " + Size(target->width, target->height) : std::string();
    if (report.Missing())
        return line + "missing" + (target ? " (" + element + ")" : std::string());
    line += std::string(FileNamePart(report.path));
    const ElementFacts& facts = report.facts;
    if (!facts.format.empty())
        line += ", " + facts.format;
    // A width of 0 means no size is known, so none is printed.
    if (facts.width > 0)
        line.append(" ").append(Size(facts.width, facts.height));
    // The frame count shows when above 1, or when exactly 1 in an animation slot; a still
    // picture's single frame is left unsaid.
    if (facts.frames > 1 || (facts.frames == 1 && SlotLayouts[report.slot].kind == skAnimation))
        line += ", " + Count(facts.frames, "frame", "frames");
    if (facts.fileSize > 0)
        line += ", " + std::to_string(facts.fileSize) + (facts.fileSize == 1 ? " byte" : " bytes");
    if (target)
        line += ", " + element;
    for (const Finding& finding : report.findings)
        line += "; " + FindingLine(report, finding);
    return line;
}

std::string TallyLine(const CheckTally& tally) {
    // Missing elements are a bare count with no singular form: "1 missing".
    return Count(tally.errors, "error", "errors") + ", " +
           Count(tally.warnings, "warning", "warnings") + ", " +
           Count(tally.notes, "note", "notes") + ", " + std::to_string(tally.missing) + " missing";
}
