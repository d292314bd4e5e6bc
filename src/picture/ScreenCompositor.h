#pragma once
// Draws the phone's screens of PhoneScreens.h from a theme's elements: each element at its place,
// an empty one hatched with its name, the phone's own texts and icons as neutral stand-ins. A
// screen with animations has several frames. Each element is decoded once and each frame drawn
// once, until an element it shows changes.

#include "SlotMedia.h"
#include "StandbyScreen.h"
#include "media/ElementCheck.h"
#include "model/PhoneScreens.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// The phone's texts on the screens, in the language the caller shows.
struct ScreenWording {
    std::array<QString, ScreenTextCount> texts;

    static ScreenWording Russian();
    static ScreenWording English();
};

/// Where nothing covers the screen: the grey of the main window's preview.
inline constexpr QRgb ScreenBackground = StandbyBackground;
/// An empty element: diagonal lines of ink on paper, one every HatchPitch pixels, framed in ink.
inline constexpr QRgb HatchPaper = qRgb(236, 236, 236);
inline constexpr QRgb HatchInk = qRgb(140, 140, 140);
inline constexpr int HatchPitch = 8;

/// A screen drawn more often than this many times per pass of its animations is cut short.
inline constexpr int MaxScreenFrames = 150;

/// When each frame of a screen starts, in milliseconds from the screen's start, and how long one
/// pass lasts: the longest of its animations, the others looping along. A screen without
/// animations has one frame and lasts 0.
struct ScreenTimeline {
    std::vector<int> starts{0};
    int duration = 0;

    int FrameCount() const { return int(starts.size()); }
    /// How long a frame shows; 0 for the frame of a still screen.
    int Delay(int frame) const;
    /// The frame that shows ms milliseconds after the start, the screen looping.
    int FrameAt(int ms) const;
};

/// A slot whose file could not be decoded, with the error's message.
struct SlotFailure {
    int slot;
    std::string message;
};

class ScreenCompositor {
public:
    /// Needs a QGuiApplication, for its fonts; the offscreen platform will do.
    explicit ScreenCompositor(ScreenWording wording = ScreenWording::Russian());

    /// Takes a slot's file and decodes it, unless it is the file already held, unchanged; an
    /// empty path empties the slot. Melody slots are not drawn and are ignored. Returns the
    /// screens that look different now. Throws PictureError, the slot keeping what it had.
    std::vector<int> SetSlotFile(int slot, const std::string& path);
    /// The same with a decoded element.
    std::vector<int> SetSlotMedia(int slot, SlotMedia media);
    /// Every slot's file at once; a slot whose file fails to decode is emptied and reported.
    std::vector<SlotFailure> SetThemeFiles(const ThemeFiles& files);
    void SetWording(ScreenWording wording);

    const SlotMedia& Media(int slot) const { return media_[slot]; }

    const ScreenTimeline& Timeline(int screen);
    /// A 240x320 frame of a screen, drawn at the first call and kept until an element or the
    /// wording it shows changes.
    const QImage& Frame(int screen, int frame);
    /// The frame that shows ms milliseconds after the screen started.
    const QImage& FrameAtTime(int screen, int ms);

    /// Where a layer's element lies: its picture's place, or its hatched area while it is empty.
    ScreenRect ElementRect(const ScreenLayer& layer) const;
    /// The slot whose element lies at x, y of the screen, the topmost one; -1 where none does.
    int SlotAt(int screen, int x, int y) const;

private:
    struct FileStamp {
        std::string path;
        std::uint64_t size = 0;
        std::int64_t modified = 0; // nanoseconds since 1970
        bool operator==(const FileStamp&) const = default;
    };
    struct Screen {
        std::vector<ScreenLayer> layers;
        std::optional<ScreenTimeline> timeline;
        /// The layers under the first animation, the same in every frame; null until drawn.
        QImage base;
        std::size_t baseLayers = 0;
        std::vector<QImage> frames; // null until drawn
    };

    void Forget(int screen);
    ScreenTimeline MakeTimeline(int screen) const;
    QImage Draw(int screen, int ms);
    void DrawLayers(QImage& image, std::span<const ScreenLayer> layers, int ms) const;
    void DrawElement(QImage& image, const ScreenLayer& layer, int ms) const;
    void DrawHatching(QImage& image, const ScreenLayer& layer) const;
    void DrawText(QImage& image, const ScreenLayer& layer) const;
    void DrawIcon(QImage& image, const ScreenLayer& layer) const;

    ScreenWording wording_;
    QFont textFont_;
    QFont clockFont_;
    QFont nameFont_;
    std::array<SlotMedia, SlotCount> media_;
    std::array<std::optional<FileStamp>, SlotCount> files_;
    std::array<Screen, PhoneScreenCount> screens_;
};
