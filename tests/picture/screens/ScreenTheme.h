#pragma once
// A theme for the screens' tests: every picture and animation slot one colour of its own, at
// the size the table gives its element.

#include "picture/ScreenCompositor.h"

#include <QImage>
#include <vector>

namespace test {

/// A colour no other slot has.
QRgb SlotColour(int slot);

QImage Solid(int width, int height, QRgb colour);

/// The rectangle of the slot's first layer on any screen.
ScreenRect NominalRect(int slot);

/// Gives every picture and animation slot a still picture of its colour and nominal size.
void FillWithColours(ScreenCompositor& compositor);

/// An animation whose frames have the given colours and delays.
SlotMedia ColourAnimation(int width, int height, const std::vector<QRgb>& colours,
                          const std::vector<int>& delays);

} // namespace test
