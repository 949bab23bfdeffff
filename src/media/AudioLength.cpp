#include "media/AudioLength.h"

#include "core/LoggerUtils.h"
#include "core/TextUtil.h"
#include "media/AudioFormats.h"
#include "scan/AudioDuration.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>
#include <system_error>

namespace {

enum class HeaderReading { OtherFormat, Read, Refused };

/// A WAV or FLAC file's length from the program's own header reader; any other format is
/// left to the decoder.
HeaderReading ReadSongHeader(const std::filesystem::path& file, AudioStreamLength& length)
{
    const std::string ext = AsciiLower(file.extension().string());
    bool ok = false;
    if (ext == ".wav")
        ok = ReadWavStreamLength(file, length);
    else if (ext == ".flac")
        ok = ReadFlacStreamLength(file, length);
    else
        return HeaderReading::OtherFormat;
    return ok ? HeaderReading::Read : HeaderReading::Refused;
}

} // namespace

struct AudioLengthReader::Impl {
    juce::AudioFormatManager manager;
};

AudioLengthReader::AudioLengthReader() : impl_(std::make_unique<Impl>())
{
    RegisterPictavoAudioFormats(impl_->manager);
}

AudioLengthReader::~AudioLengthReader() = default;

bool AudioLengthReader::ReadLength(const std::string& path, int64_t& lengthInSamples, double& sampleRate)
{
    lengthInSamples = 0;
    sampleRate = 0.0;
    // WAV and FLAC lengths come from the program's own header readers, the ones the audio
    // scan stores (they agree with the decoder). The toolkit's WAV parser is never handed a
    // header it has not seen: a damaged one (an extensible header claiming thousands of
    // channels) sends it into undefined behaviour.
    AudioStreamLength length;
    switch (ReadSongHeader(std::filesystem::u8path(path), length)) {
    case HeaderReading::OtherFormat: break;
    case HeaderReading::Refused:
        LoggerUtils::LogWarning("Song length unreadable (counted as 0): " + path);
        return false;
    case HeaderReading::Read:
        lengthInSamples = length.frames;
        sampleRate = length.sampleRate;
        return true;
    }
    return ReadLengthWithDecoder(path, lengthInSamples, sampleRate);
}

bool AudioLengthReader::ReadLengthWithDecoder(const std::string& path, int64_t& lengthInSamples,
                                              double& sampleRate)
{
    lengthInSamples = 0;
    sampleRate = 0.0;
    // juce::File wants an absolute path.
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(std::filesystem::u8path(path), ec);
    if (ec) return false;
    const juce::File file(juce::String::fromUTF8(absolute.u8string().c_str()));
    std::unique_ptr<juce::AudioFormatReader> reader(impl_->manager.createReaderFor(file));
    if (!reader) return false;
    lengthInSamples = reader->lengthInSamples;
    sampleRate = reader->sampleRate;
    return true;
}

bool IsRefusedSongHeader(const std::string& path)
{
    AudioStreamLength length;
    return ReadSongHeader(std::filesystem::u8path(path), length) == HeaderReading::Refused;
}

SongLengthReader MakeSongLengthReader()
{
    auto reader = std::make_shared<AudioLengthReader>();
    return [reader](const std::string& path, int64_t& lengthInSamples, double& sampleRate) {
        return reader->ReadLength(path, lengthInSamples, sampleRate);
    };
}
