/*
 * Composes the phone's screens from each slot's decoded media, the wording and each screen's fixed
 * layer list, and caches per screen a timeline, a base image and the frames drawn so far. The slot
 * setters decode or take media, then call Forget on every screen that shows the slot, so the next
 * Timeline or Frame call rebuilds it lazily. Draw paints the layers below the first animated
 * element once into a base image; for each frame it copies that base and paints the remaining
 * layers at the frame's start time. ElementRect and SlotAt answer hit tests from the same
 * placement that drawing uses.
 */
#include "ScreenCompositor.h"

#include "system/Errors.h"
#include "system/SystemCalls.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// The member pointer selects the language column of ScreenTexts, so both wordings share one loop;
// each text is converted from UTF-8.
ScreenWording WordingOf(std::string_view ScreenTextInfo::*language) {
    ScreenWording wording;
    for (int text = 0; text < ScreenTextCount; ++text) {
        const std::string_view words = ScreenTexts[text].*language;
        wording.texts[text] = QString::fromUtf8(words.data(), qsizetype(words.size()));
    }
    return wording;
}

QRect ToQRect(const ScreenRect& rect) {
    return QRect(rect.x, rect.y, rect.width, rect.height);
}

const QRect ScreenArea(0, 0, ScreenWidth, ScreenHeight);

// Texts and icons take black or white, whichever stands out more from what lies under them: the
// colour scheme's rows would say which colour the phone uses, but their meaning is not known.
QColor ContrastingColour(const QImage& image, const QRect& box) {
    const QRect area = box.intersected(image.rect());
    if (area.isEmpty())
        return Qt::black;
    // Only every second pixel of every second row is sampled, so a 10x10 area gives 25 samples.
    // count cannot be zero here because the area is not empty. An average grey below 128 picks
    // white, otherwise near-black. Each scanline is read as QRgb, so the image must hold 32 bits
    // per pixel, as the screens' RGB32 images do.
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); x += 2) {
            sum += qGray(line[x]);
            ++count;
        }
    }
    return sum / count < 128 ? QColor(Qt::white) : QColor(16, 16, 16);
}

/// A regular file's size and modification time in nanoseconds, which change when it does.
std::optional<std::pair<std::uint64_t, std::int64_t>> StatFile(const std::string& path) {
    struct stat info {};
    // A failed stat, or anything but a regular file, gives no stamp; SetSlotFile then decodes the
    // file on every call and remembers nothing. The modification time becomes one count: seconds
    // times 10^9 plus nanoseconds.
    if (Sys.Stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return std::make_pair(static_cast<std::uint64_t>(info.st_size),
                          std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec);
}

} // namespace

ScreenWording ScreenWording::Russian() {
    return WordingOf(&ScreenTextInfo::russian);
}

ScreenWording ScreenWording::English() {
    return WordingOf(&ScreenTextInfo::english);
}

int ScreenTimeline::Delay(int frame) const {
    // A frame lasts until the next start, and the last one until the pass ends. With starts {0,
    // 100, 250} and duration 300, Delay(1) is 150 and Delay(2) is 50; a still screen's single
    // frame gets 0 - 0.
    const int end = frame + 1 < FrameCount() ? starts[frame + 1] : duration;
    return end - starts[frame];
}

int ScreenTimeline::FrameAt(int ms) const {
    if (duration <= 0)
        return 0;
    // ms is wrapped into [0, duration), negative times included, and upper_bound minus one then
    // finds the last start not after it. With starts {0, 100, 250} and duration 300, ms -50 wraps
    // to 250, upper_bound points past the end at 3, and the frame is 2.
    int t = ms % duration;
    if (t < 0)
        t += duration;
    return int(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin()) - 1;
}

ScreenCompositor::ScreenCompositor(ScreenWording wording) : wording_(std::move(wording)) {
    // Fonts need a GUI application, so a plain QCoreApplication is refused here rather than
    // failing later while drawing. Each screen's layer list is copied once here and never
    // reassigned.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw std::logic_error("ScreenCompositor needs a QGuiApplication for its fonts");
    textFont_.setPixelSize(13);
    clockFont_.setPixelSize(40);
    clockFont_.setBold(true);
    nameFont_.setPixelSize(9);
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        screens_[screen].layers = ScreenLayers(screen);
}

void ScreenCompositor::Forget(int screen) {
    // Dropping the timeline, base and frames makes the next Timeline or Frame call rebuild all
    // three from the current media and wording; clearing frames also ends the references Frame
    // handed out.
    screens_[screen].timeline.reset();
    screens_[screen].base = QImage();
    screens_[screen].frames.clear();
}

std::vector<int> ScreenCompositor::SetSlotFile(int slot, const std::string& path) {
    if (SlotLayouts[slot].kind == skMelody)
        return {};
    if (path.empty()) {
        files_[slot].reset();
        return SetSlotMedia(slot, SlotMedia());
    }
    // An unchanged file is recognised by path, size and modification time together; nothing is
    // then decoded and no screen is reported.
    const auto stat = StatFile(path);
    if (stat && files_[slot] && *files_[slot] == FileStamp{path, stat->first, stat->second})
        return {};
    // Only animation slots read every frame. If decoding throws, nothing below runs, so the slot
    // keeps both its media and its stamp.
    SlotMedia media = DecodeSlotMedia(path, SlotLayouts[slot].kind == skAnimation);
    std::vector<int> changed = SetSlotMedia(slot, std::move(media));
    // The stamp is stored after SetSlotMedia because that call clears it; stored before, it would
    // be lost and the file decoded again on every call.
    if (stat)
        files_[slot] = FileStamp{path, stat->first, stat->second};
    return changed;
}

std::vector<int> ScreenCompositor::SetSlotMedia(int slot, SlotMedia media) {
    if (SlotLayouts[slot].kind == skMelody)
        return {};
    // Media given directly matches no file, so the stamp is dropped. Replacing empty with empty
    // changes no screen; any other replacement, even with equal pictures, forgets and reports
    // every screen that shows the slot.
    files_[slot].reset();
    if (media.Empty() && media_[slot].Empty())
        return {};
    media_[slot] = std::move(media);
    std::vector<int> changed = ScreensOfSlot(slot);
    for (int screen : changed)
        Forget(screen);
    return changed;
}

std::vector<SlotFailure> ScreenCompositor::SetThemeFiles(const ThemeFiles& files) {
    std::vector<SlotFailure> failures;
    for (int slot = 0; slot < SlotCount; ++slot) {
        // A slot without a file gets the empty path and is emptied. A slot that fails is emptied
        // as well, so it shows its hatching rather than the previous theme's element; the empty
        // path decodes nothing.
        try {
            SetSlotFile(slot, files[slot].value_or(""));
        } catch (const PictureError& error) {
            SetSlotFile(slot, "");
            failures.push_back({slot, error.what()});
        }
    }
    return failures;
}

void ScreenCompositor::SetWording(ScreenWording wording) {
    // Every screen is forgotten, whether or not it shows any text.
    wording_ = std::move(wording);
    for (int screen = 0; screen < PhoneScreenCount; ++screen)
        Forget(screen);
}

ScreenTimeline ScreenCompositor::MakeTimeline(int screen) const {
    ScreenTimeline timeline;
    std::vector<int> animated;
    // Only element layers whose media has more than one frame make the screen animated; the pass
    // lasts as long as the longest of them.
    for (const ScreenLayer& layer : screens_[screen].layers)
        if (layer.kind == LayerKind::Element && media_[layer.slot].Animated())
            animated.push_back(layer.slot);
    for (int slot : animated)
        timeline.duration = std::max(timeline.duration, media_[slot].Duration());
    // Each animation loops along the longest; the screen changes whenever one of them does.
    for (int slot : animated) {
        const SlotMedia& media = media_[slot];
        // Each animation's delays are replayed from 0 until the pass ends, giving the times its
        // frame changes. The frame cap is checked only before each replay, so starts may overshoot
        // it; the sort, de-duplication and cut below settle that. Delays {100, 100} and {150, 150,
        // 150} give a 450 ms pass and starts {0, 100, 150, 200, 300, 400}.
        for (int t = 0; t < timeline.duration && int(timeline.starts.size()) <= MaxScreenFrames;)
            for (int delay : media.delays) {
                if (t >= timeline.duration)
                    break;
                timeline.starts.push_back(t);
                t += delay;
            }
    }
    std::sort(timeline.starts.begin(), timeline.starts.end());
    timeline.starts.erase(std::unique(timeline.starts.begin(), timeline.starts.end()),
                          timeline.starts.end());
    if (int(timeline.starts.size()) > MaxScreenFrames) {
        // Past the cap, the pass is cut at the first start left out, so the last kept frame shows
        // until then and the screen loops from there.
        timeline.duration = timeline.starts[MaxScreenFrames];
        timeline.starts.resize(MaxScreenFrames);
    }
    return timeline;
}

const ScreenTimeline& ScreenCompositor::Timeline(int screen) {
    Screen& held = screens_[screen];
    // Built on first use and kept until Forget.
    if (!held.timeline)
        held.timeline = MakeTimeline(screen);
    return *held.timeline;
}

const QImage& ScreenCompositor::Frame(int screen, int frame) {
    const ScreenTimeline& timeline = Timeline(screen);
    // An out-of-range frame is clamped to the first or last one. Resizing to the same count leaves
    // drawn frames alone; after Forget it refills with null images, each drawn at its start time
    // when first asked for. The reference stays valid until the screen is next forgotten.
    frame = std::clamp(frame, 0, timeline.FrameCount() - 1);
    Screen& held = screens_[screen];
    held.frames.resize(timeline.FrameCount());
    if (held.frames[frame].isNull())
        held.frames[frame] = Draw(screen, timeline.starts[frame]);
    return held.frames[frame];
}

const QImage& ScreenCompositor::FrameAtTime(int screen, int ms) {
    return Frame(screen, Timeline(screen).FrameAt(ms));
}

QImage ScreenCompositor::Draw(int screen, int ms) {
    Screen& held = screens_[screen];
    const std::span<const ScreenLayer> layers(held.layers);
    // The base covers the layers before the first animated element, drawn once at time 0. Layers
    // after it, still ones included, are repainted for every frame because they may lie over the
    // animation.
    if (held.base.isNull()) {
        held.baseLayers = 0;
        while (held.baseLayers < layers.size() &&
               !(layers[held.baseLayers].kind == LayerKind::Element &&
                 media_[layers[held.baseLayers].slot].Animated()))
            ++held.baseLayers;
        held.base = QImage(ScreenWidth, ScreenHeight, QImage::Format_RGB32);
        held.base.fill(ScreenBackground);
        DrawLayers(held.base, layers.first(held.baseLayers), 0);
    }
    // A screen without animation is its base, returned through QImage's implicit sharing;
    // otherwise a copy of the base receives the remaining layers at ms.
    if (held.baseLayers == layers.size())
        return held.base;
    QImage image = held.base.copy();
    DrawLayers(image, layers.subspan(held.baseLayers), ms);
    return image;
}

void ScreenCompositor::DrawLayers(QImage& image, std::span<const ScreenLayer> layers,
                                  int ms) const {
    for (const ScreenLayer& layer : layers) {
        switch (layer.kind) {
        case LayerKind::Element:
            DrawElement(image, layer, ms);
            break;
        case LayerKind::Text:
            DrawText(image, layer);
            break;
        case LayerKind::Icon:
            DrawIcon(image, layer);
            break;
        }
    }
}

ScreenRect ScreenCompositor::ElementRect(const ScreenLayer& layer) const {
    const SlotMedia& media = media_[layer.slot];
    // An empty slot occupies its whole layer rectangle, where its hatching goes. Otherwise the
    // first frame's size is placed at the rectangle's corner, or centred in it: a 60-pixel-wide
    // picture in a 100-pixel-wide rectangle moves right by 20, and a larger picture moves left by
    // half the difference.
    if (media.Empty())
        return layer.rect;
    const QSize size = media.frames.front().size();
    ScreenRect placed{layer.rect.x, layer.rect.y, size.width(), size.height()};
    if (layer.align == LayerAlign::Centre) {
        placed.x += (layer.rect.width - size.width()) / 2;
        placed.y += (layer.rect.height - size.height()) / 2;
    }
    return placed;
}

void ScreenCompositor::DrawElement(QImage& image, const ScreenLayer& layer, int ms) const {
    const SlotMedia& media = media_[layer.slot];
    if (media.Empty()) {
        DrawHatching(image, layer);
        return;
    }
    const ScreenRect place = ElementRect(layer);
    QPainter painter(&image);
    // Each element picks its own frame from ms and loops on its own, so an animation shorter than
    // the screen's pass repeats within it.
    painter.drawImage(place.x, place.y, media.frames[media.FrameAt(ms)]);
}

void ScreenCompositor::DrawHatching(QImage& image, const ScreenLayer& layer) const {
    const QRect box = ToQRect(layer.rect);
    const QRect area = box.intersected(image.rect());
    if (area.isEmpty())
        return;
    // Set pixel by pixel, so that the pattern is exact whatever the paint engine's rounding.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // Edges are tested against the whole box, so a side lying outside the image is not
            // drawn. Inside, a pixel is ink when its offsets from the box's corner sum to a
            // multiple of HatchPitch: with the box at (20, 40), pixel (24, 44) sums to 8 and is
            // ink. Rows are written as QRgb, so the image must hold 32 bits per pixel.
            const bool edge =
                x == box.left() || x == box.right() || y == box.top() || y == box.bottom();
            line[x] =
                edge || (x - box.left() + y - box.top()) % HatchPitch == 0 ? HatchInk : HatchPaper;
        }
    }
    // The slot's name is read as Latin-1 and fitted into the area less 3 pixels on each side. A
    // paper-coloured patch, 2 pixels wider and 1 taller on each side than the label's bounds, is
    // filled first so that the hatch lines do not cross the text.
    const std::string_view name = SlotNames[layer.slot];
    const QString text = QString::fromLatin1(name.data(), qsizetype(name.size()));
    QPainter painter(&image);
    painter.setFont(nameFont_);
    const int flags = Qt::AlignCenter | Qt::TextWrapAnywhere;
    const QRect room = area.adjusted(3, 3, -3, -3);
    const QRect label = painter.boundingRect(room, flags, text).intersected(room);
    painter.fillRect(label.adjusted(-2, -1, 2, 1), QColor::fromRgb(HatchPaper));
    painter.setPen(QColor(48, 48, 48));
    painter.drawText(room, flags, text);
}

void ScreenCompositor::DrawText(QImage& image, const ScreenLayer& layer) const {
    QString text = wording_.texts[int(layer.text)];
    // The number replaces %1 only when it is nonzero and the text holds the placeholder; otherwise
    // the text shows as it stands.
    if (layer.number && text.contains(QLatin1String("%1")))
        text = text.arg(layer.number);
    const QRect box = ToQRect(layer.rect);
    // Large is centred like Centre but uses the 40-pixel bold clock font.
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    switch (layer.align) {
    case LayerAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case LayerAlign::Right:
        flags |= Qt::AlignRight;
        break;
    case LayerAlign::Centre:
    case LayerAlign::Large:
        flags |= Qt::AlignHCenter;
        break;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(layer.align == LayerAlign::Large ? clockFont_ : textFont_);
    // The colour is measured from the pixels already under the box, so it depends on the layers
    // drawn before this one. The clip keeps a long single line inside its box.
    painter.setPen(ContrastingColour(image, box));
    painter.setClipRect(box);
    painter.drawText(box, flags, text);
}

void ScreenCompositor::DrawIcon(QImage& image, const ScreenLayer& layer) const {
    // The box is inset by 1 pixel so that the 2-pixel outline, centred on its edge, keeps to the
    // layer's rectangle. Fill and outline share the contrasting colour at alpha 70 and 160. The
    // radius is a fifth of the shorter side: a 20x30 layer gives an 18x28 box and radius 3.6.
    const QRect box = ToQRect(layer.rect).adjusted(1, 1, -1, -1);
    QColor colour = ContrastingColour(image, box);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    colour.setAlpha(70);
    painter.setBrush(colour);
    colour.setAlpha(160);
    painter.setPen(QPen(colour, 2));
    const qreal radius = std::min(box.width(), box.height()) / 5.0;
    painter.drawRoundedRect(QRectF(box), radius, radius);
}

int ScreenCompositor::SlotAt(int screen, int x, int y) const {
    // Points off the screen hit nothing. Layers are searched from last to first, the reverse of
    // drawing order, so the topmost element wins; only element layers count, and an empty one is
    // hit over its hatched area.
    if (!ScreenArea.contains(x, y))
        return -1;
    const std::vector<ScreenLayer>& layers = screens_[screen].layers;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (layer->kind == LayerKind::Element && ElementRect(*layer).Contains(x, y))
            return layer->slot;
    return -1;
}
