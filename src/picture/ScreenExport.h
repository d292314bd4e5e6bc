#pragma once
// The phone's screens for sharing: a PNG sheet of every screen with its caption, and an animated
// GIF tour that shows one screen after another with its animations playing.

#include "ScreenCompositor.h"

#include <QImage>
#include <QString>
#include <span>
#include <string>
#include <vector>

/// How long the tour shows a screen at least, in milliseconds.
inline constexpr int TourScreenTime = 1500;
/// The tour's frames are held in memory before they are encoded; past this many bytes of them a
/// screen shows fewer of its animations' frames.
inline constexpr qsizetype MaxTourBytes = 512 * 1024 * 1024;

enum class ScreenLanguage { Russian, English };

/// The screens' names from the table, as captions; the window translates its own instead.
std::vector<QString> ScreenCaptions(ScreenLanguage language);

/// Where a screen lies on the sheet.
QRect SheetScreenRect(int screen, int zoom);

/// Every screen's first frame side by side, zoom times its size (1 or 2), its caption under it.
/// captions holds one text for each screen.
QImage ScreenSheet(ScreenCompositor& compositor, std::span<const QString> captions, int zoom);

/// One frame and its delay in milliseconds for each state of each screen in turn; a screen's
/// last frame is held until the screen has shown for TourScreenTime.
struct TourFrame {
    int screen;
    int frame;
    int delay;
};
std::vector<TourFrame> ScreenTourFrames(ScreenCompositor& compositor, int zoom);

/// The tour as the bytes of an animated GIF that loops, zoom times the screen's size.
/// Throws PictureError when the encoder fails.
std::string ScreenTourGif(ScreenCompositor& compositor, int zoom);

/// Write the sheet as PNG and the tour as GIF to path, replacing a file there only once all is
/// written. Throw StreamError or PictureError.
void SaveScreenSheet(const std::string& path, ScreenCompositor& compositor,
                     std::span<const QString> captions, int zoom);
void SaveScreenTour(const std::string& path, ScreenCompositor& compositor, int zoom);
