#include "media/AudioPlayback.h"

#include "audio/PlaybackQueue.h"
#include "core/LoggerUtils.h"
#include "media/AudioFormats.h"
#include "media/AudioLength.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <memory>
#include <thread>

namespace audio_playback {

namespace {

void Sleep()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
}

float Gain(const PlaybackControls& c)
{
    return static_cast<float>(ClampVolume(c.volume ? c.volume->load() : 0.0));
}

bool StopRequested(const PlaybackControls& c)
{
    return c.stopRequested && c.stopRequested->load();
}

bool Paused(const PlaybackControls& c)
{
    return c.paused && c.paused->load();
}

double PositionSeconds(juce::AudioTransportSource& transport, double sampleRate)
{
    if (!(sampleRate > 0.0)) return 0.0;
    return static_cast<double>(transport.getNextReadPosition()) / sampleRate;
}

// Holds the transport while paused, reporting the frozen position; false when a stop
// arrived meanwhile.
bool WaitWhilePaused(juce::AudioTransportSource& transport, const PlaybackControls& c,
                     const ProgressFn& progress, int percent)
{
    if (!Paused(c)) return true;
    if (transport.isPlaying()) transport.stop();
    while (Paused(c) && !StopRequested(c)) {
        progress(percent, "audio playback: paused");
        Sleep();
    }
    if (StopRequested(c)) return false;
    if (!transport.isPlaying()) transport.start();
    return true;
}

void PlaySong(juce::AudioTransportSource& transport, juce::AudioFormatReaderSource& source, double sampleRate,
              const std::string& fileName, int index, int queueSize, const PlaybackControls& c,
              const ProgressFn& progress)
{
    transport.setGain(Gain(c));
    if (sampleRate > 0.0) transport.setPosition(0.0);
    transport.start();

    const double length =
        sampleRate > 0.0 ? static_cast<double>(transport.getTotalLength()) / sampleRate : 0.0;
    if (length > 0.0) {
        while (!StopRequested(c)) {
            const int percent = PlaybackPercent(PositionSeconds(transport, sampleRate), length);
            if (!WaitWhilePaused(transport, c, progress, percent)) break;
            transport.setGain(Gain(c));
            progress(PlaybackPercent(PositionSeconds(transport, sampleRate), length),
                     PlaybackProgressText(fileName, index, queueSize));
            if (!transport.isPlaying()) break;
            if (!source.isLooping() && source.getNextReadPosition() > source.getTotalLength() + 1) break;
            Sleep();
        }
    } else {
        while (!StopRequested(c)) {
            if (!WaitWhilePaused(transport, c, progress, transport.isPlaying() ? 50 : 0)) break;
            transport.setGain(Gain(c));
            progress(0, "audio playback: playing (unknown length)");
            if (!transport.isPlaying()) break;
            Sleep();
        }
    }
}

std::string FileNameOf(const AudioTrack& track)
{
    if (!track.fileName.empty()) return track.fileName;
    const auto slash = track.filePath.find_last_of("/\\");
    return slash == std::string::npos ? track.filePath : track.filePath.substr(slash + 1);
}

} // namespace

void PlayQueue(juce::AudioDeviceManager& deviceManager, const std::vector<AudioTrack>& queue, int startIndex,
               const PlaybackControls& c, const ProgressFn& progress)
{
    if (c.playing) c.playing->store(true);
    if (c.paused) c.paused->store(false);

    juce::AudioSourcePlayer player;
    juce::TimeSliceThread readAhead("PTV-AudioRead");
    juce::AudioFormatManager formats;
    RegisterPictavoAudioFormats(formats);

    bool callbackAdded = false;
    try {
        deviceManager.addAudioCallback(&player);
        callbackAdded = true;
        readAhead.startThread();

        const int size = static_cast<int>(queue.size());
        for (int index = startIndex; index >= 0 && index < size && !StopRequested(c); ++index) {
            const AudioTrack& track = queue[static_cast<std::size_t>(index)];
            if (track.filePath.empty()) continue;
            const juce::File file(juce::String::fromUTF8(track.filePath.c_str()));
            if (!file.existsAsFile()) continue;
            if (IsRefusedSongHeader(track.filePath)) {
                LoggerUtils::LogWarning("Playback skipped a song whose header cannot be read: " +
                                        track.filePath);
                continue;
            }
            std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
            if (!reader) continue;
            if (c.playingIndex) c.playingIndex->store(index);

            const double sampleRate = reader->sampleRate;
            auto source = std::make_unique<juce::AudioFormatReaderSource>(reader.release(), true);
            juce::AudioTransportSource transport;
            transport.setSource(source.get(), 0x8000, &readAhead, sampleRate);
            player.setSource(&transport);
            try {
                PlaySong(transport, *source, sampleRate, FileNameOf(track), index, size, c, progress);
            } catch (...) {
                // Detach before the transport goes, then end the whole playback.
                transport.stop();
                player.setSource(nullptr);
                transport.setSource(nullptr);
                break;
            }
            if (transport.isPlaying()) transport.stop();
            player.setSource(nullptr);
            transport.setSource(nullptr);
        }
    } catch (...) {
        // Any fault of the audio chain ends the playback; the flags are still cleared below.
    }

    try {
        if (callbackAdded) deviceManager.removeAudioCallback(&player);
    } catch (...) {
    }
    try {
        readAhead.stopThread(400);
    } catch (...) {
    }
    if (c.playing) c.playing->store(false);
    if (c.paused) c.paused->store(false);
}

} // namespace audio_playback
