#include "media/AudioLength.h"

#include "core/LoggerUtils.h"
#include "core/TextUtil.h"
#include "media/AudioFormats.h"
#include "scan/AudioDuration.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>
#include <system_error>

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
    const std::filesystem::path file8 = std::filesystem::u8path(path);
    // WAV and FLAC lengths come from the program's own header readers, the ones the audio
    // scan stores (they agree with the decoder). The toolkit's WAV parser is never handed a
    // header it has not seen: a damaged one (an extensible header claiming thousands of
    // channels) sends it into undefined behaviour.
    const std::string ext = AsciiLower(file8.extension().string());
    if (ext == ".wav" || ext == ".flac") {
        AudioStreamLength length;
        const bool ok =
            ext == ".wav" ? ReadWavStreamLength(file8, length) : ReadFlacStreamLength(file8, length);
        if (!ok) {
            LoggerUtils::LogWarning("Song length unreadable (counted as 0): " + path);
            return false;
        }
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
    const std::filesystem::path file8 = std::filesystem::u8path(path);
    const std::string ext = AsciiLower(file8.extension().string());
    AudioStreamLength length;
    if (ext == ".wav") return !ReadWavStreamLength(file8, length);
    if (ext == ".flac") return !ReadFlacStreamLength(file8, length);
    return false;
}

SongLengthReader MakeSongLengthReader()
{
    auto reader = std::make_shared<AudioLengthReader>();
    return [reader](const std::string& path, int64_t& lengthInSamples, double& sampleRate) {
        return reader->ReadLength(path, lengthInSamples, sampleRate);
    };
}
