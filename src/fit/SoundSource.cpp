/*
 * Opens a sound from its bytes held in memory and decodes its best audio stream. The constructor
 * reads the whole file through ReadSourceBytes and rejects MIDI and empty files. It then gives
 * FFmpeg its own I/O context, whose ReadBytes and SeekBytes callbacks serve file_ from position_,
 * so FFmpeg reads no file by name. Setup runs in a fixed order: io_, format_, stream_, then
 * decoder_. Decode then pulls packets through the decoder and restamps each frame's pts with a
 * running sample count. ContainerDuration reports the length the container states, or -1 when it
 * states none.
 */
#include "SoundSource.h"

#include "FitError.h"
#include "SourceBytes.h"
#include "system/Errors.h"
#include "system/PathNames.h"

#include <algorithm>
#include <cstring>

namespace {

// Size of the buffer the I/O context fills through ReadBytes.
constexpr int IoBufferSize = 64 * 1024;

// A container that names other files (a playlist, a concatenation) gets none of them opened.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    // An error here makes any demuxer that follows a reference fail instead of opening another
    // file.
    return AVERROR(EPERM);
}

} // namespace

SoundSource::SoundSource(const std::string& path) : path_(path), file_(ReadSourceBytes(path)) {
    QuietFfmpeg();
    const std::string_view bytes = file_.Bytes();
    // The MIDI signature is tested before anything else, so a melody gets its own MidiKept error
    // rather than NotASound.
    if (bytes.substr(0, 4) == "MThd")
        throw FitError(FitProblem::MidiKept, {FullPath(path)});
    // Built once and thrown from each later point where FFmpeg refuses the content.
    const FitError notASound(FitProblem::NotASound, {FullPath(path)});
    if (bytes.empty())
        throw notASound;

    // The buffer comes from av_malloc because it is handed to FFmpeg's I/O context.
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (buffer == nullptr)
        throw std::bad_alloc();
    // Read-only (write flag 0), with no write callback; this is the opaque pointer the callbacks
    // cast back, which is one reason copying is deleted.
    io_.reset(avio_alloc_context(buffer, IoBufferSize, 0, this, ReadBytes, nullptr, SeekBytes));
    if (!io_) {
        // The context was never made, so the buffer is still ours to free.
        av_free(buffer);
        throw std::bad_alloc();
    }
    AVFormatContext* format = avformat_alloc_context();
    if (format == nullptr)
        throw std::bad_alloc();
    format->pb = io_.get();
    // Marks pb as supplied by the caller rather than opened by FFmpeg.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = RefuseNestedOpen;
    // The name only helps the probe that guesses by extension; on failure it frees format.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        throw notASound;
    // Adopted only after a successful open, so the handle never holds a context that a failed open
    // already freed.
    format_.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0)
        throw notASound;
    const AVCodec* codec = nullptr;
    // Picks the audio stream FFmpeg ranks best and a decoder for it; stream_ stays negative when
    // there is none.
    stream_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || codec == nullptr)
        throw notASound;
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_)
        throw std::bad_alloc();
    const AVStream* stream = format->streams[stream_];
    if (avcodec_parameters_to_context(decoder_.get(), stream->codecpar) < 0)
        throw notASound;
    decoder_->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder_.get(), codec, nullptr) < 0)
        throw notASound;
}

SoundSource::~SoundSource() = default;

// The container's overall duration is in AV_TIME_BASE units and is preferred. The stream's own
// duration is the fallback; for example, 441000 at a time base of 1/44100 gives 10 seconds. Unset
// or non-positive values fall through to -1.
double SoundSource::ContainerDuration() const {
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        return static_cast<double>(format_->duration) / AV_TIME_BASE;
    const AVStream* stream = format_->streams[stream_];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return stream->duration * av_q2d(stream->time_base);
    return -1;
}

void SoundSource::Decode(const std::function<void(AVFrame& frame)>& take) {
    const PacketHandle packet(av_packet_alloc());
    const FrameHandle frame(av_frame_alloc());
    if (!packet || !frame)
        throw std::bad_alloc();
    // A running count of samples per channel, across all frames handed on so far.
    std::int64_t samples = 0;
    // Frames of 1024 samples get pts 0, 1024, 2048 and so on. Each frame is unreferenced after
    // take returns, so take must not keep its data.
    auto drain = [&] {
        while (avcodec_receive_frame(decoder_.get(), frame.get()) >= 0) {
            frame->pts = samples;
            samples += frame->nb_samples;
            take(*frame);
            av_frame_unref(frame.get());
        }
    };
    // A read error past the start is a file cut short: what came before it is kept.
    while (av_read_frame(format_.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream_) {
            // EAGAIN means the decoder has output waiting. The frames are drained and the same
            // packet is sent again, without checking the result. Any other failure leaves the
            // packet skipped.
            if (avcodec_send_packet(decoder_.get(), packet.get()) == AVERROR(EAGAIN)) {
                drain();
                avcodec_send_packet(decoder_.get(), packet.get());
            }
            drain();
        }
        av_packet_unref(packet.get());
    }
    // A null packet starts draining, so frames still buffered in the decoder come out.
    avcodec_send_packet(decoder_.get(), nullptr);
    drain();
    if (samples == 0)
        throw FitError(FitProblem::NotASound, {FullPath(path_)});
}

int SoundSource::ReadBytes(void* opaque, std::uint8_t* buffer, int size) {
    auto* source = static_cast<SoundSource*>(opaque);
    const std::string_view bytes = source->file_.Bytes();
    // count is at most what remains after position_, and a negative size reads nothing. Reading
    // therefore ends with AVERROR_EOF once position_ reaches the end.
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(size, 0)), bytes.size() - source->position_);
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, bytes.data() + source->position_, count);
    source->position_ += count;
    return static_cast<int>(count);
}

std::int64_t SoundSource::SeekBytes(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<SoundSource*>(opaque);
    const std::size_t size = source->file_.Bytes().size();
    // SeekInMemory is given position_ and the file's size; the next ReadBytes copies from whatever
    // position_ it leaves.
    return SeekInMemory(offset, whence, source->position_, size, size);
}
