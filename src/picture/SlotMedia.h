#pragma once
// A theme element decoded for the phone screens: a picture is one frame, an animation its frames,
// each with the time it shows.

#include <QImage>
#include <string>
#include <vector>

/// An animation's frames beyond this many bytes, or this many frames, are left out, so that a
/// huge GIF cannot exhaust memory or time; the screens play the part that fits.
inline constexpr qsizetype MaxSlotMediaBytes = 64 * 1024 * 1024;
inline constexpr int MaxSlotMediaFrames = 1000;

struct SlotMedia {
    std::vector<QImage> frames; // premultiplied ARGB, so that drawing them is quick
    std::vector<int> delays;    // milliseconds, one for each frame

    bool Empty() const { return frames.empty(); }
    bool Animated() const { return frames.size() > 1; }
    /// One pass through every frame; 0 for a still picture.
    int Duration() const;
    /// The frame that shows ms milliseconds after the start, the animation looping.
    int FrameAt(int ms) const;
};

/// One still picture; a null image gives empty media.
SlotMedia StillMedia(const QImage& picture);

/// Frames with their delays as a GIF gives them: a delay of 10 ms or less shows for 100 ms, as
/// browsers and phones play it.
SlotMedia AnimatedMedia(std::vector<QImage> frames, std::vector<int> delays);

/// Decodes the file at path, the decoder chosen by its content: every frame when allFrames is
/// true, the first otherwise. Throws PictureError when nothing can be decoded.
SlotMedia DecodeSlotMedia(const std::string& path, bool allFrames);
