#pragma once
// One frame of a picture fitted as its plan says, with libvips: what the file a fit writes and
// the preview the dialog shows are both made of.

#include "FitPlan.h"

#include <vips/vips8>

/// How a frame is scaled: what the caller knows of it that spares work.
struct FrameScaling {
    /// The frame's alpha band, if it has one, is opaque all over: the colour needs no weighting
    /// by it, which would take floating point.
    bool opaque = false;
    /// The kernel libvips scales the frame with.
    VipsKernel kernel = VIPS_KERNEL_LANCZOS3;
};

/// The plan's region cut from frame, whose pixels are scaleX by scaleY of the source's, scaled
/// to the plan's size and placed in the element on the background; 8-bit sRGB, with an alpha
/// band only where keepAlpha allows one, else laid on the background.
vips::VImage FitFrame(const vips::VImage& frame, double scaleX, double scaleY, const FitPlan& plan,
                      const PictureFitSettings& settings, bool keepAlpha,
                      const FrameScaling& scaling = {});
