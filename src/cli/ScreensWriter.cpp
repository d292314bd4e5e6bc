/*
 * Draws a theme's screens through a ScreenCompositor whose phone texts follow the system locale.
 * Each slot the compositor could not load becomes a ScreensProblem, and the sheet or tour is saved
 * whatever failed.
 */
#include "ScreensWriter.h"

#include "picture/ScreenExport.h"

#include <QLocale>

std::vector<ScreensProblem> WriteThemeScreens(const ThemeFiles& files, ScreensFormat format,
                                              const std::string& path) {
    const ScreenLanguage language = QLocale::system().language() == QLocale::Russian
                                        ? ScreenLanguage::Russian
                                        : ScreenLanguage::English;
    ScreenCompositor compositor(language == ScreenLanguage::Russian ? ScreenWording::Russian()
                                                                    : ScreenWording::English());
    std::vector<ScreensProblem> problems;
    // A failed slot does not stop the save; it is only collected so the caller can say its element
    // shows hatched.
    for (const SlotFailure& failure : compositor.SetThemeFiles(files))
        problems.push_back({failure.slot, failure.message});
    if (format == ScreensFormat::Sheet)
        SaveScreenSheet(path, compositor, ScreenCaptions(language), 1);
    else
        SaveScreenTour(path, compositor, 1);
    return problems;
}
