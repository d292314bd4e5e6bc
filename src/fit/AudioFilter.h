#pragma once
// A chain of FFmpeg's audio filters (atrim, afade, loudnorm, aresample, aformat...) between the
// decoder and whatever takes the sound next.

#include "FfmpegHandles.h"

#include <functional>
#include <string>

/// A number as a filter's argument: a "." for the decimal point whatever the locale says, since
/// a "," would end the filter.
std::string FilterNumber(double value);

class AudioFilter {
public:
    /// Sets the chain up for sound shaped like first (its rate, sample format and channels),
    /// pts counted in samples. frameSize, when not 0, makes every frame but the last that long,
    /// as an encoder wants them. Throws FitError naming path when FFmpeg refuses the chain.
    AudioFilter(const std::string& path, const AVFrame& first, const std::string& chain,
                int frameSize = 0);

    /// Feeds a decoded frame in, or nullptr at the end, and hands each frame that comes out to
    /// take.
    void Push(AVFrame* frame, const std::function<void(AVFrame& frame)>& take);

private:
    [[noreturn]] void Fail(int error) const;

    std::string path_;
    FilterGraphHandle graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    FrameHandle out_;
};
