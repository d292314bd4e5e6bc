#pragma once
// A sound chosen to be converted, opened once: its bytes read and handed to FFmpeg as a
// stream of our own, so no name is ever taken for a URL or a playlist that opens other files.

#include "FfmpegHandles.h"
#include "system/FileBytes.h"

#include <cstddef>
#include <functional>
#include <string>

class SoundSource {
public:
    /// Throws StreamError when the file cannot be opened, FitError when it is no file, a MIDI
    /// melody or nothing FFmpeg can decode as sound.
    explicit SoundSource(const std::string& path);
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    const std::string& Path() const { return path_; }
    /// The duration the container gives, in seconds; negative when it gives none.
    double ContainerDuration() const;

    /// Decodes the sound from its start, handing each frame to take with its pts set to the
    /// samples decoded before it, so a trim counts from the first sample heard. A packet the
    /// decoder rejects is skipped, as players do. Throws FitError when no sample decodes.
    void Decode(const std::function<void(AVFrame& frame)>& take);

private:
    static int ReadBytes(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t SeekBytes(void* opaque, std::int64_t offset, int whence);

    std::string path_;
    FileBytes file_;
    std::size_t position_ = 0;
    IoContextHandle io_;
    InputFormatHandle format_;
    CodecContextHandle decoder_;
    int stream_ = -1;
};
