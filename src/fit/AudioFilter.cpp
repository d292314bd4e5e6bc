/*
 * Builds an FFmpeg filter graph that runs a textual chain of audio filters between an abuffer
 * source, described from the first decoded frame, and an abuffersink. The constructor must see a
 * frame first, since the source's rate, sample format and channel layout come from it; then Push
 * is called with each frame and finally with nullptr to flush. The graph, both ends and the one
 * output frame are owned by the object and reused on every Push.
 */
#include "AudioFilter.h"

#include "FitError.h"
#include "system/PathNames.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <charconv>
#include <new>

// Fixed notation with six decimals: 0.5 becomes "0.500000", never in exponent form.
std::string FilterNumber(double value) {
    char text[400]; // room for any double written out in full
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, end.ptr);
}

AudioFilter::AudioFilter(const std::string& path, const AVFrame& first, const std::string& chain,
                         int frameSize)
    : path_(path), graph_(avfilter_graph_alloc()), out_(av_frame_alloc()) {
    if (!graph_ || !out_)
        throw std::bad_alloc();
    // The layout is only needed as text for abuffer, so it is described and then released straight
    // away.
    AVChannelLayout layout{};
    // A WAV may say how many channels it has and not which: take the usual ones for the count.
    if (first.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, first.ch_layout.nb_channels);
    else if (int error = av_channel_layout_copy(&layout, &first.ch_layout); error < 0)
        Fail(error);
    char layoutName[128] = {};
    av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
    av_channel_layout_uninit(&layout);
    // An unknown format gives no name; an empty one is passed on and left for abuffer to refuse.
    const char* sampleFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(first.format));
    // A time base of one over the rate makes pts count samples: at 44100 Hz, pts 44100 is one
    // second.
    const std::string arguments = "time_base=1/" + std::to_string(first.sample_rate) +
                                  ":sample_rate=" + std::to_string(first.sample_rate) +
                                  ":sample_fmt=" + (sampleFormat ? sampleFormat : "") +
                                  ":channel_layout=" + layoutName;
    if (int error = avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in",
                                                 arguments.c_str(), nullptr, graph_.get());
        error < 0)
        Fail(error);
    if (int error = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out",
                                                 nullptr, nullptr, graph_.get());
        error < 0)
        Fail(error);

    // The chain's open ends: its input fed by our source, its output read by our sink.
    FilterInOutHandle outputs(avfilter_inout_alloc());
    FilterInOutHandle inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        throw std::bad_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    // Parsing takes the lists and may relink them, so they leave their owners here; whatever is
    // left over is freed after, whether parsing worked or not.
    AVFilterInOut* openInputs = inputs.release();
    AVFilterInOut* openOutputs = outputs.release();
    const int parsed =
        avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &openInputs, &openOutputs, nullptr);
    avfilter_inout_free(&openInputs);
    avfilter_inout_free(&openOutputs);
    if (parsed < 0)
        Fail(parsed);
    if (int error = avfilter_graph_config(graph_.get(), nullptr); error < 0)
        Fail(error);
    // Applied only after the graph is configured; a value of 0 or less keeps the frames as the
    // filters make them.
    if (frameSize > 0)
        av_buffersink_set_frame_size(sink_, static_cast<unsigned>(frameSize));
}

void AudioFilter::Push(AVFrame* frame, const std::function<void(AVFrame& frame)>& take) {
    // KEEP_REF leaves the caller's frame with its data; the source takes a reference of its own.
    if (int error = av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
        error < 0)
        Fail(error);
    int error = 0;
    // Every frame ready is handed on before returning; out_ is unreferenced after each, so take
    // may not keep it past the call.
    while ((error = av_buffersink_get_frame(sink_, out_.get())) >= 0) {
        take(*out_);
        av_frame_unref(out_.get());
    }
    // EAGAIN wants more input and EOF follows the flush; only other codes are failures.
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
        Fail(error);
}

void AudioFilter::Fail(int error) const {
    throw FitError(FitProblem::ConversionFailed, {FullPath(path_), FfmpegReason(error)});
}
