#pragma once
// Converting a sound to what the phone plays as a melody: MP3 or AAC, cut to the marks the user
// set, faded in and out and made as loud as a ringtone should be if asked.

#include "FitFormat.h"

#include <optional>
#include <string>

struct SoundFitSettings {
    /// None: the one the output's extension names.
    std::optional<FitFormat> format;
    /// The marks, in seconds from the first sample; no end: the sound's end. An end beyond
    /// the sound's end is taken as its end.
    double start = 0;
    std::optional<double> end;
    /// Durations in seconds; 0 for none.
    double fadeIn = 0;
    double fadeOut = 0;
    /// EBU R128 loudness normalisation, so quiet recordings ring as loud as others.
    bool normalise = false;
};

/// Writes the part of source between the marks as output, a new MP3 or ADTS AAC file that is
/// whole or not there at all. Reads every sound FFmpeg decodes (WAV, OGG, FLAC, M4A, MP3,
/// AAC...). Throws FitError for a source that is no sound (a MIDI melody is refused too: the
/// phone plays it as it is), marks or fades that do not fit, or a format that is no sound
/// format; StreamError when output cannot be written. Nothing is written then.
void FitSound(const std::string& source, const SoundFitSettings& settings,
              const std::string& output);
