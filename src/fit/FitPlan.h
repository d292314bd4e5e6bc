#pragma once
// The arithmetic of a picture's fit: which part of the source ends up where in the element, at
// what size. No pixel is touched here.

#include "PictureFit.h"

struct FitPlan {
    /// The part of the source that is scaled, in its upright pixels: the crop, narrowed evenly
    /// to the element's aspect for FillAndCrop.
    FitRect region;
    /// The region's size once scaled, and where it lies in the element.
    int innerWidth = 0;
    int innerHeight = 0;
    int left = 0;
    int top = 0;
};

/// Throws FitError unless width and height are an element's size: 1x1 up to the screen.
void CheckFitSize(int width, int height);

/// Throws FitError unless crop lies wholly inside a picture of that size.
void CheckCrop(const FitRect& crop, int pictureWidth, int pictureHeight);

/// The largest rectangle of the aspect width:height inside a picture of that size, centred.
FitRect LargestOfAspect(int pictureWidth, int pictureHeight, int aspectWidth, int aspectHeight);

FitPlan PlanFit(const FitRect& crop, const PictureFitSettings& settings);

/// How much a JPEG may be shrunk while it is decoded (1, 2, 4 or 8) and still leave the final
/// scaling at least a factor of two, so the result stays as sharp as a full decode gives it.
int ShrinkOnLoad(const FitPlan& plan);
