#pragma once
// The theme's colour scheme "SkinScheme.col": the DeepBlue scheme the program carries, or a
// file the user chose. The program never reads or checks a scheme's contents.

#include <string>
#include <string_view>

constexpr std::string_view ColourSchemeFileName = "SkinScheme.col";

/// The 1040 bytes of the default DeepBlue scheme.
extern const std::string_view DefaultColourScheme;

/// Writes the default scheme to tempDir/SkinScheme.col. Throws StreamError.
void SaveDefaultColourScheme(const std::string& tempDir);

/// Stages a chosen scheme file as tempDir/SkinScheme.col and returns the staged path, which the
/// choice then lists.
std::string StageColourScheme(const std::string& tempDir, const std::string& chosenPath);
