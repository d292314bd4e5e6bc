#include "AnimatedGif.h"

#include "ShareOut.h"
#include "system/Errors.h"

#include <algorithm>
#include <cgif.h>
#include <cstdint>
#include <cstring>
#include <libimagequant.h>
#include <memory>
#include <omp.h>

namespace {

/// The least alpha a pixel keeps its colour with; below it, the pixel is clear.
constexpr unsigned char OpaqueFrom = 128;

/// About how many pixels of an animation the palette is chosen from.
constexpr std::size_t PaletteSample = 1 << 20;

/// libimagequant's speed, 1 to 10. From 8 up it builds no contrast maps of the frames and runs
/// no k-means passes over the histogram, which holds every frame's colours: for a hundred frames
/// the palette then takes a tenth of the slowest search's time, its colours off by a tenth more
/// on average and the file a few per cent larger.
constexpr int QuantiseSpeed = 10;

[[noreturn]] void Fail(const std::string& reason) {
    throw PictureError("Cannot make the GIF: " + reason);
}

void Check(liq_error error) {
    if (error == LIQ_OUT_OF_MEMORY)
        Fail("out of memory");
    if (error != LIQ_OK)
        Fail("libimagequant failed with error " + std::to_string(error));
}

struct LiqRelease {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_histogram* histogram) const { liq_histogram_destroy(histogram); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};

template <typename T> std::unique_ptr<T, LiqRelease> Owned(T* handle) {
    if (!handle)
        Fail("out of memory");
    return std::unique_ptr<T, LiqRelease>(handle);
}

using LiqResult = std::unique_ptr<liq_result, LiqRelease>;

/// Keeps libimagequant to the calling thread while it lives. Its own threads share out the rows
/// of one image and wait for each other after every image, which costs more than it saves once
/// other work keeps the cores busy; here the frames are shared out between threads instead.
class OneThreadEach {
public:
    OneThreadEach() : before_(omp_get_max_threads()) { omp_set_num_threads(1); }
    ~OneThreadEach() { omp_set_num_threads(before_); }
    OneThreadEach(const OneThreadEach&) = delete;
    OneThreadEach& operator=(const OneThreadEach&) = delete;

private:
    int before_;
};

struct CloseGif {
    void operator()(CGIF* gif) const { cgif_close(gif); }
};

int Append(void* context, const std::uint8_t* data, const std::size_t length) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(data), length);
    return 0;
}

/// A rectangle of a frame, in pixels.
struct Area {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// An area of a frame as libimagequant reads it, a row at a time: RGBA, its alpha all or
/// nothing, the colour of a clear pixel always the same, so that every clear pixel is one colour
/// to it. libimagequant may read rows on several threads at once; reading is all this does.
class AreaRows {
public:
    /// Every step-th pixel of every step-th row of the area.
    AreaRows(const GifFrames& frames, const unsigned char* frame, const Area& area, int step = 1)
        : origin_(frame +
                  (std::size_t(area.top) * std::size_t(frames.width) + std::size_t(area.left)) *
                      std::size_t(frames.channels)),
          stride_(std::size_t(frames.width) * std::size_t(frames.channels) * std::size_t(step)),
          step_(std::size_t(frames.channels) * std::size_t(step)), channels_(frames.channels) {}

    static void Read(liq_color out[], int row, int width, void* context) {
        const auto& area = *static_cast<const AreaRows*>(context);
        const unsigned char* in = area.origin_ + std::size_t(row) * area.stride_;
        for (int x = 0; x < width; ++x, in += area.step_)
            out[x] = area.channels_ == 4 && in[3] < OpaqueFrom
                         ? liq_color{0, 0, 0, 0}
                         : liq_color{in[0], in[1], in[2], 255};
    }

private:
    const unsigned char* origin_;
    std::size_t stride_;
    std::size_t step_;
    int channels_;
};

bool HasClearPixels(const GifFrames& frames) {
    if (frames.channels != 4)
        return false;
    for (std::size_t i = 3; i < frames.pixels.size(); i += 4)
        if (frames.pixels[i] < OpaqueFrom)
            return true;
    return false;
}

/// Whether a pixel shows the same in two opaque frames.
bool SameColour(const unsigned char* a, const unsigned char* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

/// The smallest area that holds every pixel of an opaque frame that differs from the frame
/// before; an empty one when none does.
Area Changed(const GifFrames& frames, const unsigned char* now, const unsigned char* before) {
    const std::size_t step = std::size_t(frames.channels);
    const std::size_t stride = std::size_t(frames.width) * step;
    int left = frames.width;
    int top = frames.height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < frames.height; ++y) {
        const unsigned char* a = now + std::size_t(y) * stride;
        const unsigned char* b = before + std::size_t(y) * stride;
        if (std::memcmp(a, b, stride) == 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        for (int x = 0; x < frames.width; ++x) {
            if (!SameColour(a + std::size_t(x) * step, b + std::size_t(x) * step)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

/// A result that maps to palette, its colours in the same order: libimagequant keeps the mapping
/// it did last in the result it mapped with, so each thread that maps needs one of its own.
LiqResult SamePalette(liq_attr* attr, const liq_palette& palette, float dithering) {
    const auto histogram = Owned(liq_histogram_create(attr));
    for (unsigned int i = 0; i < palette.count; ++i)
        Check(liq_histogram_add_fixed_color(histogram.get(), palette.entries[i], 0));
    // A histogram is quantised only once it has seen a colour besides the fixed ones.
    const liq_histogram_entry seen{palette.entries[0], 1};
    Check(liq_histogram_add_colors(histogram.get(), attr, &seen, 1, 0));
    liq_result* quantised = nullptr;
    Check(liq_histogram_quantize(histogram.get(), attr, &quantised));
    LiqResult result(quantised);
    Check(liq_set_dithering_level(result.get(), dithering));
    const liq_palette* same = liq_get_palette(result.get());
    const auto equal = [](const liq_color& a, const liq_color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    if (same->count != palette.count ||
        !std::equal(palette.entries, palette.entries + palette.count, same->entries, equal))
        Fail("libimagequant did not keep the palette");
    return result;
}

/// Writes the frames, each mapped to one palette, with cgif.
class FrameWriter {
public:
    FrameWriter(const GifFrames& frames, const liq_palette& palette, bool clear, std::string& bytes)
        : frames_(frames), clear_(clear),
          indices_(std::size_t(frames.width) * std::size_t(frames.height)) {
        std::vector<std::uint8_t> colours;
        for (unsigned int i = 0; i < palette.count; ++i) {
            const liq_color& entry = palette.entries[i];
            colours.insert(colours.end(), {entry.r, entry.g, entry.b});
            if (entry.a == 0)
                clearIndex_ = std::uint8_t(i);
        }
        CGIF_Config config{};
        config.pGlobalPalette = colours.data();
        config.numGlobalPaletteEntries = std::uint16_t(palette.count);
        if (frames.delays.size() > 1) {
            // GIF counts the plays after the first; none at all without the loop's block.
            config.attrFlags = CGIF_ATTR_IS_ANIMATED | (frames.plays == 1 ? CGIF_ATTR_NO_LOOP : 0);
            config.numLoops = std::uint16_t(frames.plays > 1 ? std::min(frames.plays - 1, 65535)
                                                             : CGIF_INFINITE_LOOP);
        }
        config.width = std::uint16_t(frames.width);
        config.height = std::uint16_t(frames.height);
        config.pWriteFn = Append;
        config.pContext = &bytes;
        gif_.reset(cgif_newgif(&config));
        if (!gif_)
            Fail("out of memory");
    }

    /// Writes the frame whose area was mapped to mapped; the rest of it did not change.
    void Write(std::size_t frame, const Area& area, const std::vector<std::uint8_t>& mapped) {
        const std::size_t width = std::size_t(frames_.width);
        CGIF_FrameConfig config{};
        if (clear_ || frame == 0) {
            std::copy_n(mapped.begin(), indices_.size(), indices_.begin());
            if (clear_) {
                // Each frame is drawn on a cleared screen, so that a pixel can turn clear; cgif
                // then writes every frame whole.
                config.attrFlags = CGIF_FRAME_ATTR_HAS_ALPHA;
                config.transIndex = clearIndex_;
            } else {
                shown_ = indices_;
            }
        } else {
            // A pixel keeps what is on the screen where it did not change since the frame
            // before, or where the screen shows its colour already: dithered anew, a background
            // that does not move would come out in other colours every time. The clear index
            // says to keep, and cgif writes only the rectangle around the rest.
            std::fill(indices_.begin(), indices_.end(), clearIndex_);
            const std::size_t step = std::size_t(frames_.channels);
            const std::size_t frameBytes = indices_.size() * step;
            const unsigned char* now = frames_.pixels.data() + frame * frameBytes;
            for (int y = 0; y < area.height; ++y) {
                for (int x = 0; x < area.width; ++x) {
                    const std::size_t i =
                        std::size_t(area.top + y) * width + std::size_t(area.left + x);
                    const std::uint8_t index =
                        mapped[std::size_t(y) * std::size_t(area.width) + std::size_t(x)];
                    if (index != shown_[i] &&
                        !SameColour(now + i * step, now + i * step - frameBytes))
                        indices_[i] = shown_[i] = index;
                }
            }
            config.attrFlags = CGIF_FRAME_ATTR_HAS_SET_TRANS;
            config.transIndex = clearIndex_;
            config.genFlags = CGIF_FRAME_GEN_USE_DIFF_WINDOW;
        }
        config.pImageData = indices_.data();
        config.delay = std::uint16_t(std::clamp((frames_.delays[frame] + 5) / 10, 0, 65535));
        if (cgif_addframe(gif_.get(), &config) != CGIF_OK)
            Fail("the encoder failed");
    }

    void Close() {
        if (cgif_close(gif_.release()) != CGIF_OK)
            Fail("the encoder failed");
    }

private:
    const GifFrames& frames_;
    bool clear_;
    std::unique_ptr<CGIF, CloseGif> gif_;
    std::uint8_t clearIndex_ = 0;
    std::vector<std::uint8_t> indices_;
    // The index each pixel shows on the screen after the frames written so far.
    std::vector<std::uint8_t> shown_;
};

} // namespace

std::string EncodeAnimatedGif(const GifFrames& frames, GifDither dither) {
    const std::size_t count = frames.delays.size();
    const std::size_t pixels = std::size_t(std::max(frames.width, 0)) * std::max(frames.height, 0);
    if (count == 0 || frames.width <= 0 || frames.height <= 0 || frames.width > 65535 ||
        frames.height > 65535 || (frames.channels != 3 && frames.channels != 4) ||
        frames.pixels.size() != pixels * std::size_t(frames.channels) * count)
        Fail("no frames, or frames of the wrong size");
    const std::size_t frameBytes = pixels * std::size_t(frames.channels);
    const bool clear = HasClearPixels(frames);
    const Area whole{0, 0, frames.width, frames.height};

    const OneThreadEach alone;
    const auto attr = Owned(liq_attr_create());
    Check(liq_set_speed(attr.get(), QuantiseSpeed));

    // One palette for every frame, from all their colours: a palette per frame would take a
    // search each, and an area that does not change could change its colour with it. It always
    // holds a clear colour: for the clear pixels, or, in an opaque animation, for the pixels that
    // keep what the frame before left.
    const auto histogram = Owned(liq_histogram_create(attr.get()));
    Check(liq_histogram_add_fixed_color(histogram.get(), liq_color{0, 0, 0, 0}, 0));
    // Of a big animation, every step-th pixel of every step-th row: counting the colours of
    // every pixel would take about as long as mapping them all, and a colour that matters
    // covers more than the pixels between two samples.
    int step = 1;
    while (pixels * count / (std::size_t(step) * std::size_t(step)) > PaletteSample)
        ++step;
    for (std::size_t frame = 0; frame < count; ++frame) {
        AreaRows rows(frames, frames.pixels.data() + frame * frameBytes, whole, step);
        const auto image = Owned(liq_image_create_custom(attr.get(), AreaRows::Read, &rows,
                                                         (frames.width + step - 1) / step,
                                                         (frames.height + step - 1) / step, 0));
        Check(liq_histogram_add_image(histogram.get(), attr.get(), image.get()));
    }
    liq_result* quantised = nullptr;
    Check(liq_histogram_quantize(histogram.get(), attr.get(), &quantised));
    const LiqResult result(quantised);
    const float dithering = dither == GifDither::Normal ? 1.0f : 0.0f;
    Check(liq_set_dithering_level(result.get(), dithering));
    // A palette made from several images is never moved towards any one of them while it maps
    // them, so what it is now is what every frame's indices refer to.
    const liq_palette* palette = liq_get_palette(result.get());
    if (std::none_of(palette->entries, palette->entries + palette->count,
                     [](const liq_color& entry) { return entry.a == 0; }))
        Fail("libimagequant left out the clear colour");

    std::string bytes;
    FrameWriter writer(frames, *palette, clear, bytes);
    // The frames are mapped on every core, each thread with a result of its own, and written one
    // after the other in their order. Of an opaque frame, only the area that changed since the
    // frame before is mapped: the rest keeps what is on the screen anyway, and the mapping,
    // dithered, takes most of the time.
    const unsigned threads = unsigned(std::min<std::size_t>(CoreCount(), count));
    std::vector<LiqResult> copies;
    for (unsigned thread = 1; thread < threads; ++thread)
        copies.push_back(SamePalette(attr.get(), *palette, dithering));
    std::vector<std::vector<std::uint8_t>> mapped(threads, std::vector<std::uint8_t>(pixels));
    ShareOut(count, threads, [&](std::size_t frame, unsigned thread, Turns& turns) {
        const OneThreadEach alone;
        const unsigned char* now = frames.pixels.data() + frame * frameBytes;
        const Area area = clear || frame == 0 ? whole : Changed(frames, now, now - frameBytes);
        if (area.width > 0) {
            AreaRows rows(frames, now, area);
            const auto image = Owned(liq_image_create_custom(attr.get(), AreaRows::Read, &rows,
                                                             area.width, area.height, 0));
            Check(liq_write_remapped_image(thread == 0 ? result.get() : copies[thread - 1].get(),
                                           image.get(), mapped[thread].data(),
                                           mapped[thread].size()));
        }
        turns.Take(frame, [&] { writer.Write(frame, area, mapped[thread]); });
    });
    writer.Close();
    return bytes;
}
