#pragma once
// FFmpeg's objects held by owners that free them on every path, and its error codes as text.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct CodecContextRelease {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameRelease {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketRelease {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FilterGraphRelease {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct FilterInOutRelease {
    void operator()(AVFilterInOut* inOut) const { avfilter_inout_free(&inOut); }
};
/// A context we made ourselves and hand our own byte stream to: it is freed, never closed.
struct OutputFormatRelease {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct InputFormatRelease {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
/// A byte stream of our own, with its buffer, which FFmpeg may have replaced meanwhile.
struct IoContextRelease {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

using CodecContextHandle = std::unique_ptr<AVCodecContext, CodecContextRelease>;
using FrameHandle = std::unique_ptr<AVFrame, FrameRelease>;
using PacketHandle = std::unique_ptr<AVPacket, PacketRelease>;
using FilterGraphHandle = std::unique_ptr<AVFilterGraph, FilterGraphRelease>;
using FilterInOutHandle = std::unique_ptr<AVFilterInOut, FilterInOutRelease>;
using OutputFormatHandle = std::unique_ptr<AVFormatContext, OutputFormatRelease>;
using InputFormatHandle = std::unique_ptr<AVFormatContext, InputFormatRelease>;
using IoContextHandle = std::unique_ptr<AVIOContext, IoContextRelease>;

/// One seek of FFmpeg's custom I/O over bytes held in memory: moves position and returns it, or
/// returns the size for AVSEEK_SIZE, or AVERROR(EINVAL) for a place before the start or past
/// furthest (a reader may not pass the end; a writer may, and fills the gap when it writes).
std::int64_t SeekInMemory(std::int64_t offset, int whence, std::size_t& position, std::size_t size,
                          std::size_t furthest);

/// FFmpeg's text for an error code: "Invalid data found when processing input".
std::string FfmpegReason(int error);

/// Keeps FFmpeg's own log quiet, once for the process: every failure reaches the user as an
/// exception with its reason, and the command line's output stays the program's own.
void QuietFfmpeg();
