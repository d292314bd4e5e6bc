#pragma once
// kestrova-check's side of kestrova-build --screens: the screens drawn through Qt. Built into
// kestrova-check alone, which links the picture floor.

#include "ScreensCommand.h"

/// The ScreensWriter of kestrova-check: the screens at the phone's size, their texts in the
/// language of the user's locale (Russian for a Russian one, English otherwise). Needs a
/// QGuiApplication, for the fonts; the offscreen platform will do.
std::vector<ScreensProblem> WriteThemeScreens(const ThemeFiles& files, ScreensFormat format,
                                              const std::string& path);
