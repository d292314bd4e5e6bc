#include "AnimatedGif.h"

#include "package/Errors.h"

#include <algorithm>
#include <cgif.h>
#include <cstdint>
#include <libimagequant.h>
#include <memory>

namespace {

/// The least alpha a pixel keeps its colour with; below it, the pixel is clear.
constexpr unsigned char OpaqueFrom = 128;

/// libimagequant's speed, 1 to 10. From 8 up it builds no contrast maps and runs no k-means
/// passes over the histogram, which for an animation holds every frame's colours: a palette for a
/// hundred frames then takes tens of milliseconds instead of seconds, and differs from the
/// slowest one by little more than rounding.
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

struct CloseGif {
    void operator()(CGIF* gif) const { cgif_close(gif); }
};

/// One frame as libimagequant reads it, a row at a time: RGBA, its alpha all or nothing, the
/// colour of a clear pixel always the same, so that every clear pixel is one colour to it.
/// libimagequant may read rows on several threads at once; reading is all this does.
struct FrameRows {
    const unsigned char* pixels;
    int channels;

    static void Read(liq_color out[], int row, int width, void* context) {
        const auto& frame = *static_cast<const FrameRows*>(context);
        const unsigned char* in =
            frame.pixels + std::size_t(row) * std::size_t(width) * std::size_t(frame.channels);
        for (int x = 0; x < width; ++x, in += frame.channels)
            out[x] = frame.channels == 4 && in[3] < OpaqueFrom
                         ? liq_color{0, 0, 0, 0}
                         : liq_color{in[0], in[1], in[2], 255};
    }
};

bool HasClearPixels(const GifFrames& frames) {
    if (frames.channels != 4)
        return false;
    for (std::size_t i = 3; i < frames.pixels.size(); i += 4)
        if (frames.pixels[i] < OpaqueFrom)
            return true;
    return false;
}

int Append(void* context, const std::uint8_t* data, const std::size_t length) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(data), length);
    return 0;
}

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

    const auto attr = Owned(liq_attr_create());
    Check(liq_set_speed(attr.get(), QuantiseSpeed));

    // One palette for every frame, from all their colours: a palette per frame would take a
    // search each, and an area that does not change could change its colour with it. It always
    // holds a clear colour: for the clear pixels, or, in an opaque animation, for the pixels that
    // keep what the frame before left.
    const auto histogram = Owned(liq_histogram_create(attr.get()));
    Check(liq_histogram_add_fixed_color(histogram.get(), liq_color{0, 0, 0, 0}, 0));
    for (std::size_t frame = 0; frame < count; ++frame) {
        FrameRows rows{frames.pixels.data() + frame * frameBytes, frames.channels};
        const auto image = Owned(liq_image_create_custom(attr.get(), FrameRows::Read, &rows,
                                                         frames.width, frames.height, 0));
        Check(liq_histogram_add_image(histogram.get(), attr.get(), image.get()));
    }
    liq_result* quantised = nullptr;
    Check(liq_histogram_quantize(histogram.get(), attr.get(), &quantised));
    const std::unique_ptr<liq_result, LiqRelease> result(quantised);
    Check(liq_set_dithering_level(result.get(), dither == GifDither::Normal ? 1.0f : 0.0f));

    // A palette made from several images is never moved towards any one of them while it maps
    // them, so what it is now is what every frame's indices refer to.
    const liq_palette* palette = liq_get_palette(result.get());
    std::vector<std::uint8_t> colours;
    int clearIndex = -1;
    for (unsigned int i = 0; i < palette->count; ++i) {
        const liq_color& entry = palette->entries[i];
        colours.insert(colours.end(), {entry.r, entry.g, entry.b});
        if (entry.a == 0)
            clearIndex = int(i);
    }
    if (clearIndex < 0)
        Fail("libimagequant left out the clear colour");

    std::string bytes;
    CGIF_Config config{};
    config.pGlobalPalette = colours.data();
    config.numGlobalPaletteEntries = std::uint16_t(palette->count);
    if (count > 1) {
        // GIF counts the plays after the first; none at all without the loop's block.
        config.attrFlags = CGIF_ATTR_IS_ANIMATED | (frames.plays == 1 ? CGIF_ATTR_NO_LOOP : 0);
        config.numLoops = std::uint16_t(frames.plays > 1 ? std::min(frames.plays - 1, 65535)
                                                         : CGIF_INFINITE_LOOP);
    }
    config.width = std::uint16_t(frames.width);
    config.height = std::uint16_t(frames.height);
    config.pWriteFn = Append;
    config.pContext = &bytes;
    std::unique_ptr<CGIF, CloseGif> gif(cgif_newgif(&config));
    if (!gif)
        Fail("out of memory");

    std::vector<std::uint8_t> indices(pixels);
    // The index each pixel shows on the screen after the frames written so far.
    std::vector<std::uint8_t> shown;
    for (std::size_t frame = 0; frame < count; ++frame) {
        const unsigned char* now = frames.pixels.data() + frame * frameBytes;
        FrameRows rows{now, frames.channels};
        const auto image = Owned(liq_image_create_custom(attr.get(), FrameRows::Read, &rows,
                                                         frames.width, frames.height, 0));
        Check(liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size()));
        CGIF_FrameConfig frameConfig{};
        if (clear) {
            // Each frame is drawn on a cleared screen, so that a pixel can turn clear; cgif then
            // writes every frame whole.
            frameConfig.attrFlags = CGIF_FRAME_ATTR_HAS_ALPHA;
            frameConfig.transIndex = std::uint8_t(clearIndex);
        } else if (frame == 0) {
            shown = indices;
        } else {
            // A pixel keeps what is on the screen where that is its colour already, or where it
            // did not change since the frame before: dithered anew, a background that does not
            // move would come out in other colours every time. The clear index says to keep,
            // and cgif writes only the rectangle around the rest.
            const unsigned char* before = now - frameBytes;
            const std::size_t step = std::size_t(frames.channels);
            for (std::size_t i = 0; i < pixels; ++i, now += step, before += step) {
                if (indices[i] == shown[i] ||
                    (now[0] == before[0] && now[1] == before[1] && now[2] == before[2]))
                    indices[i] = std::uint8_t(clearIndex);
                else
                    shown[i] = indices[i];
            }
            frameConfig.attrFlags = CGIF_FRAME_ATTR_HAS_SET_TRANS;
            frameConfig.transIndex = std::uint8_t(clearIndex);
            frameConfig.genFlags = CGIF_FRAME_GEN_USE_DIFF_WINDOW;
        }
        frameConfig.pImageData = indices.data();
        frameConfig.delay = std::uint16_t(std::clamp((frames.delays[frame] + 5) / 10, 0, 65535));
        if (cgif_addframe(gif.get(), &frameConfig) != CGIF_OK)
            Fail("the encoder failed");
    }
    if (cgif_close(gif.release()) != CGIF_OK)
        Fail("the encoder failed");
    return bytes;
}
