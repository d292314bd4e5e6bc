#pragma once
// The window's own pictures, embedded in the program.

#include <QString>

/// Registers the window's embedded pictures; the static library would otherwise drop them.
void InitArtwork();

/// The phone's photograph, the texts on its screen in the interface's language.
QString PhonePicture();
