#pragma once
// One frame of a picture fitted as its plan says, with libvips: what the file a fit writes and
// the preview the dialog shows are both made of.

#include "FitPlan.h"

#include <vips/vips8>

/// The plan's region cut from frame, whose pixels are scaleX by scaleY of the source's, scaled
/// to the plan's size and placed in the element on the background; 8-bit sRGB, with an alpha
/// band only where keepAlpha allows one, else laid on the background.
vips::VImage FitFrame(const vips::VImage& frame, double scaleX, double scaleY, const FitPlan& plan,
                      const PictureFitSettings& settings, bool keepAlpha);
