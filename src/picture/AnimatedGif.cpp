#include "AnimatedGif.h"

#include "system/Errors.h"

#include <algorithm>
#include <cgif.h>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vips/vips8>

namespace {

// One index stays free for cgif, which marks pixels that did not change as transparent.
constexpr int MaxColours = 255;

void StartVips() {
    static std::once_flag started;
    static bool ready = false;
    std::call_once(started, [] { ready = vips_init("kestrova") == 0; });
    if (!ready)
        throw PictureError("Cannot start libvips: " + std::string(vips_error_buffer()));
}

// One palette for every frame, chosen by libimagequant through libvips from a sample of all of
// them: libvips picks it while it writes the sample as a GIF and hands it back when it reads
// that GIF. A palette per frame, as libvips would choose, takes most of a second for a tour.
std::vector<std::uint8_t> ChoosePalette(const std::vector<unsigned char>& rgb, int width,
                                        int height) {
    StartVips();
    try {
        vips::VImage frames = vips::VImage::new_from_memory(
            const_cast<unsigned char*>(rgb.data()), rgb.size(), width,
            int(rgb.size() / (std::size_t(width) * 3)), 3, VIPS_FORMAT_UCHAR);
        vips::VImage sample = frames.subsample(std::min(4, width), std::min(4, height));
        VipsBlob* written = sample.gifsave_buffer(vips::VImage::option()->set("effort", 1));
        vips::VImage read = vips::VImage::gifload_buffer(written);
        vips_area_unref(VIPS_AREA(written));
        int* colours = nullptr;
        int count = 0;
        if (vips_image_get_array_int(read.get_image(), "gif-palette", &colours, &count))
            throw vips::VError();
        std::vector<std::uint8_t> palette;
        // Each entry is the bytes R, G, B, A in memory.
        for (int i = 0; i < std::min(count, MaxColours); ++i) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&colours[i]);
            palette.insert(palette.end(), bytes, bytes + 3);
        }
        return palette;
    } catch (const vips::VError& error) {
        throw PictureError("Cannot make the GIF: " + std::string(error.what()));
    }
}

// The nearest palette entry of each colour, remembered: the screens repeat few colours, and a
// photo's are the same from one frame to the next.
class NearestColour {
public:
    explicit NearestColour(const std::vector<std::uint8_t>& palette)
        : palette_(palette), keys_(Capacity, 0), indices_(Capacity) {}

    std::uint8_t operator()(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::uint32_t key = 0x1000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
        std::size_t slot = (key * 2654435761u) & (Capacity - 1);
        while (keys_[slot] != 0) {
            if (keys_[slot] == key)
                return indices_[slot];
            slot = (slot + 1) & (Capacity - 1);
        }
        const std::uint8_t index = Search(r, g, b);
        // A full table forgets everything rather than slow down.
        if (++used_ > Capacity / 2) {
            std::fill(keys_.begin(), keys_.end(), 0);
            used_ = 1;
            slot = (key * 2654435761u) & (Capacity - 1);
        }
        keys_[slot] = key;
        indices_[slot] = index;
        return index;
    }

private:
    static constexpr std::size_t Capacity = 1 << 18;

    std::uint8_t Search(int r, int g, int b) const {
        int best = 0;
        int bestDistance = 1 << 30;
        for (std::size_t i = 0; i + 2 < palette_.size(); i += 3) {
            const int dr = r - palette_[i], dg = g - palette_[i + 1], db = b - palette_[i + 2];
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = int(i / 3);
            }
        }
        return std::uint8_t(best);
    }

    const std::vector<std::uint8_t>& palette_;
    std::vector<std::uint32_t> keys_; // 0: empty
    std::vector<std::uint8_t> indices_;
    std::size_t used_ = 0;
};

int Append(void* context, const std::uint8_t* data, const std::size_t length) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(data), length);
    return 0;
}

struct CloseGif {
    void operator()(CGIF* gif) const { cgif_close(gif); }
};

} // namespace

std::string EncodeAnimatedGif(const std::vector<unsigned char>& rgb, int width, int height,
                              const std::vector<int>& delays) {
    const std::size_t pixels = std::size_t(width) * height;
    if (delays.empty() || width <= 0 || height <= 0 || width > 65535 || height > 65535 ||
        rgb.size() != pixels * 3 * delays.size())
        throw PictureError("Cannot make the GIF: no frames, or frames of the wrong size");
    std::vector<std::uint8_t> palette = ChoosePalette(rgb, width, height);

    std::string bytes;
    CGIF_Config config{};
    config.pGlobalPalette = palette.data();
    config.numGlobalPaletteEntries = std::uint16_t(palette.size() / 3);
    config.attrFlags = CGIF_ATTR_IS_ANIMATED;
    config.numLoops = CGIF_INFINITE_LOOP;
    config.width = std::uint16_t(width);
    config.height = std::uint16_t(height);
    config.pWriteFn = Append;
    config.pContext = &bytes;
    std::unique_ptr<CGIF, CloseGif> gif(cgif_newgif(&config));
    if (!gif)
        throw PictureError("Cannot make the GIF: out of memory");

    NearestColour nearest(palette);
    std::vector<std::uint8_t> indices(pixels);
    const unsigned char* in = rgb.data();
    for (int delay : delays) {
        for (std::size_t i = 0; i < pixels; ++i, in += 3)
            indices[i] = nearest(in[0], in[1], in[2]);
        CGIF_FrameConfig frame{};
        frame.pImageData = indices.data();
        // Only what changed is written, the rest left transparent over the frame before.
        frame.genFlags = CGIF_FRAME_GEN_USE_TRANSPARENCY | CGIF_FRAME_GEN_USE_DIFF_WINDOW;
        frame.delay = std::uint16_t(std::clamp((delay + 5) / 10, 0, 65535));
        if (cgif_addframe(gif.get(), &frame) != CGIF_OK)
            throw PictureError("Cannot make the GIF: the encoder failed");
    }
    if (cgif_close(gif.release()) != CGIF_OK)
        throw PictureError("Cannot make the GIF: the encoder failed");
    return bytes;
}
