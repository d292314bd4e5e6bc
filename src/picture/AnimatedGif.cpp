#include "AnimatedGif.h"

#include "package/Errors.h"

#include <mutex>
#include <vips/vips8>

namespace {

void StartVips() {
    static std::once_flag started;
    static bool ready = false;
    std::call_once(started, [] { ready = vips_init("kestrova") == 0; });
    if (!ready)
        throw PictureError("Cannot start libvips: " + std::string(vips_error_buffer()));
}

} // namespace

std::string EncodeAnimatedGif(const std::vector<unsigned char>& rgb, int width, int height,
                              const std::vector<int>& delays) {
    const std::size_t frameBytes = std::size_t(width) * height * 3;
    if (delays.empty() || rgb.size() != frameBytes * delays.size())
        throw PictureError("Cannot make the GIF: no frames, or frames of the wrong size");
    StartVips();
    try {
        // libvips holds an animation as its frames stacked into one tall image.
        vips::VImage image =
            vips::VImage::new_from_memory(const_cast<unsigned char*>(rgb.data()), rgb.size(), width,
                                          height * int(delays.size()), 3, VIPS_FORMAT_UCHAR);
        image.set("page-height", height);
        image.set("delay", delays);
        image.set("loop", 0);
        // The least quantisation effort: the screens' flat colours need no more, and it is fast.
        VipsBlob* blob = image.gifsave_buffer(
            vips::VImage::option()->set("effort", 1)->set("interpalette_maxerror", 0.0));
        std::size_t length = 0;
        const void* data = vips_blob_get(blob, &length);
        std::string bytes(static_cast<const char*>(data), length);
        vips_area_unref(VIPS_AREA(blob));
        return bytes;
    } catch (const vips::VError& error) {
        throw PictureError("Cannot make the GIF: " + std::string(error.what()));
    }
}
