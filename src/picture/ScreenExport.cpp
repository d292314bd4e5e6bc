/*
 * Lays the screens out in a grid of six columns, each with a caption band below, and draws their
 * first frames onto a white sheet saved as PNG. Separately, it picks for each screen a run of
 * frames and delays that fits a memory cap, and encodes the whole tour as one animated GIF. Both
 * take their pixels from ScreenCompositor::Frame and zoom by repeating pixels. Both save functions
 * encode fully in memory before ReplaceFile writes the path.
 */
#include "ScreenExport.h"

#include "fit/AnimatedGif.h"
#include "system/Errors.h"
#include "system/ReplaceFile.h"

#include <QBuffer>
#include <QPainter>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int SheetColumns = 6;
constexpr int SheetMargin = 12;
constexpr int CaptionHeight = 36;
constexpr int CaptionPixels = 13;

void CheckZoom(int zoom) {
    if (zoom != 1 && zoom != 2)
        throw std::invalid_argument("zoom must be 1 or 2");
}

QImage Zoomed(const QImage& image, int zoom) {
    // FastTransformation repeats pixels, keeping text and edges sharp at zoom 2; zoom 1 returns
    // the image itself.
    return zoom == 1
               ? image
               : image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

std::vector<QString> ScreenCaptions(ScreenLanguage language) {
    std::vector<QString> captions;
    for (const PhoneScreen& screen : PhoneScreens) {
        const std::string_view name =
            language == ScreenLanguage::Russian ? screen.russian : screen.english;
        captions.push_back(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    return captions;
}

QRect SheetScreenRect(int screen, int zoom) {
    const int margin = SheetMargin * zoom;
    // Each cell holds a screen, its caption band and one margin, with another margin before the
    // first column and row. At zoom 1 the cells are 252 by 368 pixels, so screen 7, in column 1 of
    // row 1, starts at (264, 380).
    const int cellWidth = ScreenWidth * zoom + margin;
    const int cellHeight = (ScreenHeight + CaptionHeight) * zoom + margin;
    return QRect(margin + screen % SheetColumns * cellWidth,
                 margin + screen / SheetColumns * cellHeight, ScreenWidth * zoom,
                 ScreenHeight * zoom);
}

QImage ScreenSheet(ScreenCompositor& compositor, std::span<const QString> captions, int zoom) {
    CheckZoom(zoom);
    if (captions.size() != std::size_t(PhoneScreenCount))
        throw std::invalid_argument("one caption for each screen");
    const int margin = SheetMargin * zoom;
    // The width comes from the last column's cell and the height from the last screen's row, each
    // with its caption band and a closing margin.
    const QRect last = SheetScreenRect(PhoneScreenCount - 1, zoom);
    const QRect corner = SheetScreenRect(SheetColumns - 1, zoom);
    QImage sheet(corner.right() + 1 + margin, last.bottom() + 1 + CaptionHeight * zoom + margin,
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font;
    font.setPixelSize(CaptionPixels * zoom);
    painter.setFont(font);
    painter.setPen(QColor(32, 32, 32));
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        const QRect place = SheetScreenRect(screen, zoom);
        painter.drawImage(place.topLeft(), Zoomed(compositor.Frame(screen, 0), zoom));
        // The caption starts 2 zoomed pixels under the screen and wraps at words within the rest
        // of the band.
        const QRect caption(place.left(), place.bottom() + 1 + 2 * zoom, place.width(),
                            (CaptionHeight - 2) * zoom);
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         captions[screen]);
    }
    return sheet;
}

std::vector<TourFrame> ScreenTourFrames(ScreenCompositor& compositor, int zoom) {
    CheckZoom(zoom);
    // A frame is counted at 3 bytes a pixel, the RGB888 the GIF buffer holds: at zoom 2 that is
    // 240 x 320 x 4 x 3 = 921600 bytes.
    const qsizetype frameBytes = qsizetype(ScreenWidth) * ScreenHeight * zoom * zoom * 3;
    int total = 0;
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        total += compositor.Timeline(screen).FrameCount();
    // Over the memory the frames may take, every screen gets an equal share of them.
    const int share = total * frameBytes > MaxTourBytes
                          ? std::max<int>(1, MaxTourBytes / frameBytes / PhoneScreenCount)
                          : MaxScreenFrames;
    std::vector<TourFrame> tour;
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        const ScreenTimeline& timeline = compositor.Timeline(screen);
        const int count = timeline.FrameCount();
        // Under the cap, share is MaxScreenFrames, which no timeline exceeds, so every frame
        // shows. Otherwise frames are spaced evenly: frame k is k*count/shown, and its delay runs
        // to the next chosen frame's start, the last one to the pass's end, so a pass keeps its
        // length. With 10 frames and 4 shown, frames 0, 2, 5 and 7 show, ending at starts 2, 5, 7
        // and the duration.
        const int shown = std::min(count, share);
        int time = 0;
        for (int k = 0; k < shown; ++k) {
            const int frame = int(std::int64_t(k) * count / shown);
            const int next = int(std::int64_t(k + 1) * count / shown);
            const int end = next < count ? timeline.starts[next] : timeline.duration;
            const int delay = end - timeline.starts[frame];
            tour.push_back({screen, frame, delay});
            time += delay;
        }
        // A still screen's single frame has delay 0 and an animated screen plays one pass, so the
        // last frame is held until the screen has shown for TourScreenTime. tour is not empty
        // here, since each screen adds at least one frame.
        if (time < TourScreenTime)
            tour.back().delay += TourScreenTime - time;
    }
    return tour;
}

std::string ScreenTourGif(ScreenCompositor& compositor, int zoom) {
    const std::vector<TourFrame> tour = ScreenTourFrames(compositor, zoom);
    const int width = ScreenWidth * zoom;
    const int height = ScreenHeight * zoom;
    // All tour frames are held at once in one buffer, whose size the share above limits. Rows are
    // copied one at a time because QImage may pad each line beyond width times 3 bytes.
    const std::size_t rowBytes = std::size_t(width) * 3;
    std::vector<unsigned char> pixels(rowBytes * height * tour.size());
    std::vector<int> delays;
    unsigned char* out = pixels.data();
    for (const TourFrame& step : tour) {
        const QImage frame = Zoomed(compositor.Frame(step.screen, step.frame), zoom)
                                 .convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < height; ++y, out += rowBytes)
            std::memcpy(out, frame.constScanLine(y), rowBytes);
        delays.push_back(step.delay);
    }
    // Not dithered: the screens are flat colours and sharp text, each colour kept as one.
    return EncodeAnimatedGif({pixels, width, height, 3, delays, 0}, GifDither::None);
}

void SaveScreenSheet(const std::string& path, ScreenCompositor& compositor,
                     std::span<const QString> captions, int zoom) {
    const QImage sheet = ScreenSheet(compositor, captions, zoom);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory first means a failed PNG throws before ReplaceFile, leaving any file at
    // path untouched.
    if (!sheet.save(&buffer, "PNG"))
        throw PictureError("Cannot make the PNG of the screens");
    ReplaceFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void SaveScreenTour(const std::string& path, ScreenCompositor& compositor, int zoom) {
    ReplaceFile(path, ScreenTourGif(compositor, zoom));
}
