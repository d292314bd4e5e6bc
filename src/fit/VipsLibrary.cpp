#include "VipsLibrary.h"

#include "FitError.h"

#include <mutex>

namespace {

void IgnoreWarning(const char*, GLogLevelFlags, const char*, void*) {}

} // namespace

void StartVips() {
    static std::once_flag started;
    std::call_once(started, [] {
        if (VIPS_INIT("kestrova") != 0) {
            vips::VError error;
            throw FitError(FitProblem::LibraryFailed, {"libvips", VipsReason(error)});
        }
        // Pictures are read from mapped files that are gone once a fit ends; a cached operation
        // would keep pointing into them, and nothing here is ever done twice.
        vips_cache_set_max(0);
        // A damaged picture fails with its reason; the warnings before that would only clutter
        // the command line's output.
        g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, IgnoreWarning, nullptr);
    });
}

std::string VipsReason(const vips::VError& error) {
    std::string reason = error.what();
    reason = reason.substr(0, reason.find('\n'));
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

std::string BlobBytes(VipsBlob* saved) {
    const VipsBlobHandle blob(saved);
    std::size_t size = 0;
    const void* data = vips_blob_get(blob.get(), &size);
    return std::string(static_cast<const char*>(data), size);
}
