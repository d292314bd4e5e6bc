#include "SoundFit.h"

#include "AudioFilter.h"
#include "FitError.h"
#include "FitOutput.h"
#include "SoundSource.h"
#include "system/PathNames.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// What a phone of the EL71's years plays without fail: MPEG-1 Layer III or AAC-LC in ADTS (not
// HE-AAC, which its decoder predates), 44.1 kHz stereo as its own music player is tested with,
// at a constant 128 kbit/s, since players of that age work a file's length out from its first
// frame's bit rate. 128 kbit/s is transparent enough for a ringtone through the phone's speaker.
constexpr int OutputRate = 44100;
constexpr std::int64_t OutputBitRate = 128000;

// A ringtone must carry in a room: -14 LUFS, as loud as music services play, with the peaks
// kept 1.5 dB below full scale so the MP3 or AAC coding cannot clip them.
constexpr const char* Loudness = "loudnorm=I=-14:TP=-1.5:LRA=11";

constexpr int OutputBufferSize = 64 * 1024;

// The encoded file, collected in memory and written whole once it is complete. The MP3 muxer
// seeks back at the end to fill its Xing header in.
struct MemoryOutput {
    std::string bytes;
    std::size_t position = 0;

    static int Write(void* opaque, std::uint8_t* buffer, int size) {
        auto* output = static_cast<MemoryOutput*>(opaque);
        const auto count = static_cast<std::size_t>(std::max(size, 0));
        if (output->position + count > output->bytes.size())
            output->bytes.resize(output->position + count);
        std::memcpy(output->bytes.data() + output->position, buffer, count);
        output->position += count;
        return size;
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* output = static_cast<MemoryOutput*>(opaque);
        return SeekInMemory(offset, whence, output->position, output->bytes.size(),
                            std::numeric_limits<std::size_t>::max());
    }
};

/// The sound's duration as the container gives it, else as counted by decoding it.
double DurationOf(SoundSource& source) {
    const double given = source.ContainerDuration();
    if (given >= 0)
        return given;
    SoundSource counted(source.Path());
    std::int64_t samples = 0;
    int rate = 0;
    counted.Decode([&](AVFrame& frame) {
        samples += frame.nb_samples;
        rate = frame.sample_rate;
    });
    return rate > 0 ? static_cast<double>(samples) / rate : 0;
}

class Encoder {
public:
    Encoder(const std::string& path, FitFormat format) : path_(path) {
        const AVCodec* codec =
            avcodec_find_encoder_by_name(format == FitFormat::Mp3 ? "libmp3lame" : "aac");
        if (codec == nullptr)
            Fail(AVERROR_ENCODER_NOT_FOUND);
        context_.reset(avcodec_alloc_context3(codec));
        packet_.reset(av_packet_alloc());
        if (!context_ || !packet_)
            throw std::bad_alloc();
        context_->sample_rate = OutputRate;
        context_->time_base = {1, OutputRate};
        context_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        context_->bit_rate = OutputBitRate;
        av_channel_layout_default(&context_->ch_layout, 2);
        if (format == FitFormat::Aac)
            context_->profile = FF_PROFILE_AAC_LOW;
        Check(avcodec_open2(context_.get(), codec, nullptr));

        AVFormatContext* muxer = nullptr;
        Check(avformat_alloc_output_context2(&muxer, nullptr,
                                             format == FitFormat::Mp3 ? "mp3" : "adts", nullptr));
        muxer_.reset(muxer);
        auto* buffer = static_cast<unsigned char*>(av_malloc(OutputBufferSize));
        if (buffer == nullptr)
            throw std::bad_alloc();
        io_.reset(avio_alloc_context(buffer, OutputBufferSize, 1, &output_, nullptr,
                                     MemoryOutput::Write, MemoryOutput::Seek));
        if (!io_) {
            av_free(buffer);
            throw std::bad_alloc();
        }
        muxer_->pb = io_.get();
        muxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
        stream_ = avformat_new_stream(muxer_.get(), nullptr);
        if (stream_ == nullptr)
            throw std::bad_alloc();
        Check(avcodec_parameters_from_context(stream_->codecpar, context_.get()));
        stream_->time_base = context_->time_base;
        AVDictionary* options = nullptr;
        // No ID3v2 tag: a ringtone needs none, and the phone's player reads no version 2.4 tag,
        // which is what FFmpeg would write. The file then starts with its first MPEG frame.
        if (format == FitFormat::Mp3)
            av_dict_set(&options, "id3v2_version", "0", 0);
        const int written = avformat_write_header(muxer_.get(), &options);
        av_dict_free(&options);
        Check(written);
    }

    int FrameSize() const { return context_->frame_size; }
    std::int64_t Samples() const { return samples_; }

    /// Encodes a frame, or flushes the encoder for nullptr, and muxes what comes out.
    void Encode(AVFrame* frame) {
        if (frame != nullptr) {
            frame->pts = samples_;
            samples_ += frame->nb_samples;
        }
        Check(avcodec_send_frame(context_.get(), frame));
        int error = 0;
        while ((error = avcodec_receive_packet(context_.get(), packet_.get())) >= 0) {
            av_packet_rescale_ts(packet_.get(), context_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            Check(av_interleaved_write_frame(muxer_.get(), packet_.get()));
        }
        if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
            Fail(error);
    }

    /// The whole file, once every frame has been encoded.
    std::string Finish() {
        Encode(nullptr);
        Check(av_write_trailer(muxer_.get()));
        avio_flush(io_.get());
        return std::move(output_.bytes);
    }

private:
    void Check(int result) const {
        if (result < 0)
            Fail(result);
    }
    [[noreturn]] void Fail(int error) const {
        throw FitError(FitProblem::ConversionFailed, {FullPath(path_), FfmpegReason(error)});
    }

    std::string path_;
    MemoryOutput output_;
    CodecContextHandle context_;
    PacketHandle packet_;
    IoContextHandle io_;
    OutputFormatHandle muxer_;
    AVStream* stream_ = nullptr;
    std::int64_t samples_ = 0;
};

/// The filters from the decoded sound to the encoder's input, in FFmpeg's filter syntax.
std::string FilterChain(const SoundFitSettings& settings, double length) {
    std::string chain = "atrim=start=" + FilterNumber(settings.start) +
                        ":end=" + FilterNumber(settings.start + length) + ",asetpts=PTS-STARTPTS,";
    // Loudness first, so it cannot lift the fades back up; loudnorm works at 192 kHz.
    if (settings.normalise)
        chain += std::string(Loudness) + ",";
    chain += "aresample=" + std::to_string(OutputRate) + ",asetpts=N/SR/TB,";
    if (settings.fadeIn > 0)
        chain += "afade=t=in:st=0:d=" + FilterNumber(settings.fadeIn) + ",";
    if (settings.fadeOut > 0)
        chain += "afade=t=out:st=" + FilterNumber(length - settings.fadeOut) +
                 ":d=" + FilterNumber(settings.fadeOut) + ",";
    chain += "aformat=sample_fmts=fltp:sample_rates=" + std::to_string(OutputRate) +
             ":channel_layouts=stereo";
    return chain;
}

} // namespace

void FitSound(const std::string& source, const SoundFitSettings& settings,
              const std::string& output) {
    const FitFormat format = ChooseOutputFormat(settings.format, output, false);
    CheckFitOutput(source, output);
    SoundSource sound(source);
    const double duration = DurationOf(sound);
    const double end = std::min(settings.end.value_or(duration), duration);
    const auto badMarks = [&] {
        return FitError(FitProblem::BadMarks,
                        {SecondsText(settings.start), SecondsText(settings.end.value_or(duration)),
                         SecondsText(duration)});
    };
    // Written so that a mark that is not a number fails too.
    if (!(settings.start >= 0 && settings.start < duration && end > settings.start))
        throw badMarks();
    const double length = end - settings.start;
    if (!(settings.fadeIn >= 0 && settings.fadeOut >= 0 &&
          settings.fadeIn + settings.fadeOut <= length))
        throw FitError(FitProblem::BadFades, {SecondsText(settings.fadeIn),
                                              SecondsText(settings.fadeOut), SecondsText(length)});

    Encoder encoder(source, format);
    const std::string chain = FilterChain(settings, length);
    std::optional<AudioFilter> filter;
    const auto encode = [&](AVFrame& frame) { encoder.Encode(&frame); };
    sound.Decode([&](AVFrame& frame) {
        if (!filter)
            filter.emplace(source, frame, chain, encoder.FrameSize());
        filter->Push(&frame, encode);
    });
    filter->Push(nullptr, encode);
    // The container promised more than there was: the start lies beyond what decodes.
    if (encoder.Samples() == 0)
        throw badMarks();
    WriteFitOutput(output, encoder.Finish());
}
