#include "SlotMedia.h"

#include "QuietDecoders.h"
#include "system/Errors.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <numeric>

namespace {

QImage Drawable(const QImage& image) {
    return image.format() == QImage::Format_ARGB32_Premultiplied
               ? image
               : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

int SlotMedia::Duration() const {
    return Animated() ? std::accumulate(delays.begin(), delays.end(), 0) : 0;
}

int SlotMedia::FrameAt(int ms) const {
    const int duration = Duration();
    if (duration <= 0)
        return 0;
    int t = ms % duration;
    if (t < 0)
        t += duration;
    int frame = 0;
    while (t >= delays[frame]) {
        t -= delays[frame];
        ++frame;
    }
    return frame;
}

SlotMedia StillMedia(const QImage& picture) {
    SlotMedia media;
    if (!picture.isNull()) {
        media.frames.push_back(Drawable(picture));
        media.delays.push_back(0);
    }
    return media;
}

SlotMedia AnimatedMedia(std::vector<QImage> frames, std::vector<int> delays) {
    SlotMedia media;
    delays.resize(frames.size(), 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].isNull())
            continue;
        media.frames.push_back(Drawable(frames[i]));
        media.delays.push_back(delays[i] <= 10 ? 100 : delays[i]);
    }
    if (!media.Animated())
        media.delays.assign(media.frames.size(), 0);
    return media;
}

SlotMedia DecodeSlotMedia(const std::string& path, bool allFrames) {
    QuietDecoders quiet;
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
    // As the phone does, and as the check judges it: the content names the format.
    reader.setDecideFormatFromContent(true);
    std::vector<QImage> frames;
    std::vector<int> delays;
    qsizetype bytes = 0;
    // The GIF decoder reports no error at the end of its frames, so count them first.
    const int count = allFrames ? std::clamp(reader.imageCount(), 1, MaxSlotMediaFrames) : 1;
    QImage frame;
    while (int(frames.size()) < count && bytes < MaxSlotMediaBytes && reader.read(&frame)) {
        bytes += frame.sizeInBytes();
        // Read after the frame, the delay is that frame's own.
        delays.push_back(reader.nextImageDelay());
        frames.push_back(frame);
    }
    if (frames.empty())
        throw PictureError("Cannot show picture \"" + path +
                           "\": " + reader.errorString().toStdString());
    // A frame damaged half-way ends the animation there; the check reports it.
    return AnimatedMedia(std::move(frames), std::move(delays));
}
