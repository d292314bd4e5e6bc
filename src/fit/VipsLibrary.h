#pragma once
// libvips as the fitting engine uses it: started once for the whole process, its failures as
// text, and the byte buffers it hands back.

#include <memory>
#include <string>
#include <vips/vips8>

/// Starts libvips on first use; later calls return at once. Safe from any thread.
void StartVips();

/// The first line of a libvips failure, without its trailing blanks: what a message can show.
std::string VipsReason(const vips::VError& error);

struct VipsBlobRelease {
    void operator()(VipsBlob* blob) const { vips_area_unref(VIPS_AREA(blob)); }
};

/// A buffer of bytes libvips made or was lent, released on every path.
using VipsBlobHandle = std::unique_ptr<VipsBlob, VipsBlobRelease>;

/// The bytes of a buffer a saver made, copied out; the buffer is released.
std::string BlobBytes(VipsBlob* saved);
