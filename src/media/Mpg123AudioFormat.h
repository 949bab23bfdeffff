#pragma once
// MP3 for JUCE's format manager, decoded by libmpg123 instead of JUCE's own MP3
// decoder, which writes out of bounds on some damaged files and misreads the
// length of others.
#include <juce_audio_formats/juce_audio_formats.h>

/// Reads MPEG audio Layer III (MPEG-1, 2 and 2.5) as 32-bit float samples. Writing is
/// not supported. Lengths are exact: the whole file is scanned frame by frame when a
/// reader is made, and every frame's samples count (no gapless trimming of encoder
/// delay and padding), so the length is frames × samples per frame whatever the
/// bit rate, VBR header or tags say.
class Mpg123AudioFormat : public juce::AudioFormat {
public:
    Mpg123AudioFormat();
    ~Mpg123AudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /// Null when the stream holds no decodable MPEG audio or cannot be seeked (the
    /// length scan needs to go back to the start).
    juce::AudioFormatReader* createReaderFor(juce::InputStream* sourceStream,
                                             bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    /// Always null: the program never writes MP3.
    juce::AudioFormatWriter* createWriterFor(juce::OutputStream* streamToWriteTo, double sampleRateToUse,
                                             unsigned int numberOfChannels, int bitsPerSample,
                                             const juce::StringPairArray& metadataValues,
                                             int qualityOptionIndex) override;
};
