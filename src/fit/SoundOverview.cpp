#include "SoundOverview.h"

#include "AudioFilter.h"
#include "SoundSource.h"

#include <algorithm>
#include <optional>

namespace {

/// Samples per channel summed up at a time while decoding: fine enough for any drawing, small
/// enough to keep an hour's outline in a few megabytes.
constexpr std::int64_t BlockSamples = 256;

/// More stretches than any screen has pixels across make no finer drawing.
constexpr int MaxBuckets = 100000;

struct Peak {
    float low = 0;
    float high = 0;
};

} // namespace

SoundOverview ReadSoundOverview(const std::string& source, int buckets) {
    SoundSource sound(source);
    std::vector<Peak> blocks;
    std::int64_t samples = 0;
    int rate = 0;
    std::optional<AudioFilter> filter;
    // Interleaved floats of every channel: the highest and lowest of any of them count.
    const auto take = [&](AVFrame& frame) {
        const int channels = frame.ch_layout.nb_channels;
        const auto* values = reinterpret_cast<const float*>(frame.data[0]);
        for (int i = 0; i < frame.nb_samples; ++i, ++samples) {
            if (samples % BlockSamples == 0)
                blocks.push_back({values[i * channels], values[i * channels]});
            Peak& peak = blocks.back();
            for (int channel = 0; channel < channels; ++channel) {
                peak.low = std::min(peak.low, values[i * channels + channel]);
                peak.high = std::max(peak.high, values[i * channels + channel]);
            }
        }
    };
    sound.Decode([&](AVFrame& frame) {
        if (!filter) {
            filter.emplace(source, frame, "aformat=sample_fmts=flt");
            rate = frame.sample_rate;
        }
        filter->Push(&frame, take);
    });
    filter->Push(nullptr, take);

    SoundOverview overview;
    overview.duration = rate > 0 ? static_cast<double>(samples) / rate : 0;
    if (buckets <= 0 || blocks.empty())
        return overview;
    buckets = std::min(buckets, MaxBuckets);
    overview.peaks.reserve(static_cast<std::size_t>(buckets));
    for (std::int64_t bucket = 0; bucket < buckets; ++bucket) {
        // Each bucket an equal share of the samples, taken at the blocks that hold it; a sound
        // shorter than the buckets shows each block more than once.
        const std::int64_t first = bucket * samples / buckets / BlockSamples;
        const std::int64_t last =
            std::max(first, ((bucket + 1) * samples / buckets - 1) / BlockSamples);
        Peak peak = blocks[static_cast<std::size_t>(first)];
        for (std::int64_t block = first + 1; block <= last; ++block) {
            peak.low = std::min(peak.low, blocks[static_cast<std::size_t>(block)].low);
            peak.high = std::max(peak.high, blocks[static_cast<std::size_t>(block)].high);
        }
        overview.peaks.emplace_back(std::clamp(peak.low, -1.0f, 1.0f),
                                    std::clamp(peak.high, -1.0f, 1.0f));
    }
    return overview;
}
