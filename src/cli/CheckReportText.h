#pragma once
// kestrova-build's English wording of a theme check: one line per element.

#include "media/ElementCheck.h"

#include <string>
#include <vector>

/// "error: the file is empty", "warning: reaches 10 pixels beyond the 240x320 screen on the
/// right; the phone cuts it off" and so on.
std::string FindingLine(const ElementReport& report, const Finding& finding);

/// The element's resource name and slot, then its file name and facts and the size the phone
/// draws a picture's element at, then its findings: "idle_wallpaper (7): wall.jpg, JPEG 200x300,
/// 6509 bytes, element 240x320; note: ..."; "... : missing (element 240x320)".
std::string ElementLine(const ElementReport& report);

/// Each fault of the scheme file as "error: line 7: expected four three-digit numbers ...".
std::vector<std::string> SchemeFindingLines(const SchemeReport& report);

/// The scheme as an element: "SkinScheme.col: mine.col, 1040 bytes; error: ..."; for the
/// built-in scheme "SkinScheme.col: the built-in DeepBlue scheme".
std::string SchemeLine(const SchemeReport& report);

/// "2 errors, 1 warning, 0 notes, 3 missing"
std::string TallyLine(const CheckTally& tally);
