#include "media/AudioLength.h"

#include "media/AudioFormats.h"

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

SongLengthReader MakeSongLengthReader()
{
    auto reader = std::make_shared<AudioLengthReader>();
    return [reader](const std::string& path, int64_t& lengthInSamples, double& sampleRate) {
        return reader->ReadLength(path, lengthInSamples, sampleRate);
    };
}
