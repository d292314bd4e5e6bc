#pragma once
// What the dialog draws of a sound for the user to set the marks on: its length and outline.

#include <string>
#include <utility>
#include <vector>

/// A sound's length and its outline for drawing: the lowest and highest sample, of any channel
/// and from -1 to 1, in each of the given number of equal stretches from start to end.
struct SoundOverview {
    double duration = 0; // seconds, counted from the decoded samples
    std::vector<std::pair<float, float>> peaks;
};

/// Decodes all of source; peaks holds buckets pairs, at most 100000 (none when buckets is 0 or
/// less). Throws FitError or StreamError as FitSound does for its source.
SoundOverview ReadSoundOverview(const std::string& source, int buckets);
