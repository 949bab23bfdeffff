#include "media/Mpg123AudioFormat.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

const char* const kFormatName = "MP3 file";

void InitLibraryOnce()
{
    // Needed before 1.27 and harmless after; a function-local static makes it once per process.
    static const int result = mpg123_init();
    (void)result;
}

// libmpg123 reads through these two, over the reader's juce::InputStream.
mpg123_ssize_t ReadFromStream(void* handle, void* buffer, size_t bytes)
{
    auto* stream = static_cast<juce::InputStream*>(handle);
    const auto chunk = static_cast<int>(std::min<size_t>(bytes, std::numeric_limits<int>::max()));
    return stream->read(buffer, chunk);
}

off_t SeekInStream(void* handle, off_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*>(handle);
    juce::int64 base = 0;
    switch (whence) {
    case SEEK_SET: break;
    case SEEK_CUR: base = stream->getPosition(); break;
    case SEEK_END:
        base = stream->getTotalLength();
        if (base < 0) return -1;
        break;
    default: return -1;
    }
    const juce::int64 target = base + offset;
    if (target < 0 || !stream->setPosition(target)) return -1;
    return static_cast<off_t>(stream->getPosition());
}

class Mpg123Reader final : public juce::AudioFormatReader {
public:
    explicit Mpg123Reader(juce::InputStream* in) : juce::AudioFormatReader(in, kFormatName) {}

    ~Mpg123Reader() override
    {
        if (handle_ != nullptr) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    /// Sets the handle up, scans the whole stream and fills in the format; false when
    /// there is no MPEG audio to decode.
    bool Open()
    {
        InitLibraryOnce();
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (handle_ == nullptr) return false;

        // Damaged files are common in music folders; a refusal says enough, the library
        // must not print to stderr about them.
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Gapless decoding would trim the encoder delay and padding a LAME header names,
        // so lengths would depend on the encoder's notes. Off, every frame's samples count.
        mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);

        // Float output at every rate, mono or stereo as the file has it.
        if (mpg123_format_none(handle_) != MPG123_OK) return false;
        if (mpg123_format2(handle_, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK)
            return false;

        if (mpg123_replace_reader_handle(handle_, ReadFromStream, SeekInStream, nullptr) != MPG123_OK)
            return false;
        if (mpg123_open_handle(handle_, input) != MPG123_OK) return false;
        // Counts every frame: VBR files without a header, headers that lie and tags in
        // front all end up with the true number of samples. It also fills the seek index.
        if (mpg123_scan(handle_) != MPG123_OK) return false;

        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) return false;
        if (encoding != MPG123_ENC_FLOAT_32 || rate <= 0 || channels < 1 || channels > 2) return false;
        const off_t length = mpg123_length(handle_);
        if (length <= 0) return false;

        // Keep the first frame's format for the whole file: a later frame with another
        // channel count or rate is converted rather than changing the layout under the caller.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, rate, channels, MPG123_ENC_FLOAT_32) != MPG123_OK) return false;

        sampleRate = static_cast<double>(rate);
        numChannels = static_cast<unsigned int>(channels);
        lengthInSamples = static_cast<juce::int64>(length);
        bitsPerSample = 32;
        usesFloatingPointData = true;
        return true;
    }

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength(destChannels, numDestChannels, startOffsetInDestBuffer,
                                          startSampleInFile, numSamples, lengthInSamples);
        if (numSamples <= 0) return true;

        if (startSampleInFile != position_) {
            const off_t reached = mpg123_seek(handle_, static_cast<off_t>(startSampleInFile), SEEK_SET);
            if (reached < 0) {
                position_ = -1; // unknown: the next read seeks again
                ClearDest(destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
                return false;
            }
            position_ = reached;
        }

        const int channels = static_cast<int>(numChannels);
        constexpr int kChunkSamples = 4096;
        interleaved_.resize(static_cast<size_t>(kChunkSamples) * static_cast<size_t>(channels));
        int done = 0;
        int idleReads = 0;
        while (done < numSamples) {
            const int want = std::min(kChunkSamples, numSamples - done);
            size_t bytes = 0;
            const int result = mpg123_read(handle_, interleaved_.data(),
                                           static_cast<size_t>(want * channels) * sizeof(float), &bytes);
            const int got = static_cast<int>(bytes / (sizeof(float) * static_cast<size_t>(channels)));
            for (int ch = 0; ch < numDestChannels; ++ch) {
                if (destChannels[ch] == nullptr) continue;
                float* dest = reinterpret_cast<float*>(destChannels[ch]) + startOffsetInDestBuffer + done;
                const int sourceChannel = std::min(ch, channels - 1);
                for (int i = 0; i < got; ++i)
                    dest[i] = interleaved_[static_cast<size_t>(i * channels + sourceChannel)];
            }
            done += got;
            position_ += got;
            if (result == MPG123_NEW_FORMAT) continue;
            // The end, or a frame the library gave up on: what is left of the block is silent.
            if (result != MPG123_OK) break;
            idleReads = got == 0 ? idleReads + 1 : 0;
            if (idleReads > 8) break;
        }
        if (done < numSamples)
            ClearDest(destChannels, numDestChannels, startOffsetInDestBuffer + done, numSamples - done);
        return true;
    }

private:
    static void ClearDest(int* const* destChannels, int numDestChannels, int offset, int count)
    {
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (destChannels[ch] != nullptr)
                std::fill_n(reinterpret_cast<float*>(destChannels[ch]) + offset, count, 0.0f);
    }

    mpg123_handle* handle_ = nullptr;
    juce::int64 position_ = 0; // the sample the next mpg123_read starts at
    std::vector<float> interleaved_;
};

} // namespace

Mpg123AudioFormat::Mpg123AudioFormat() : juce::AudioFormat(kFormatName, ".mp3") {}

Mpg123AudioFormat::~Mpg123AudioFormat() = default;

juce::Array<int> Mpg123AudioFormat::getPossibleSampleRates()
{
    return {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
}

juce::Array<int> Mpg123AudioFormat::getPossibleBitDepths()
{
    return {32};
}

juce::AudioFormatReader* Mpg123AudioFormat::createReaderFor(juce::InputStream* sourceStream,
                                                            bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr) return nullptr;
    auto reader = std::make_unique<Mpg123Reader>(sourceStream);
    if (reader->Open()) return reader.release();
    if (!deleteStreamIfOpeningFails) reader->input = nullptr; // the caller keeps its stream
    return nullptr;
}

juce::AudioFormatWriter* Mpg123AudioFormat::createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                                            const juce::StringPairArray&, int)
{
    return nullptr;
}
