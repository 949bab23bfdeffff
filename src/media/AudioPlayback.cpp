/*
 * Runs a song queue on the calling thread while JUCE's audio callback pulls the sound. For each
 * playable file PlayQueue chains reader, source, transport and player, then PlaySong polls that
 * transport about every 50 ms until the song ends or a stop is requested. Pause, volume and stop
 * are read through Loop on each pass, so other threads need only set the shared atomics. A song's
 * chain is taken apart from the player end before the next is built, while the player and the
 * read-ahead thread serve the whole queue.
 */
#include "media/AudioPlayback.h"

#include "audio/PlaybackQueue.h"
#include "core/LoggerUtils.h"
#include "media/AudioFormats.h"
#include "media/AudioLength.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace audio_playback {

namespace {

void Sleep()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
}

/// The shared state and the job's control, as one pass of the loop reads them.
struct Loop {
    // Its pointers may be null: a missing pause flag reads as not paused, a missing volume as 0.0.
    const PlaybackControls& shared;
    JobControl& control;

    bool StopRequested() const { return control.Cancelled() || control.Ending(); }
    bool Paused() const { return shared.paused && shared.paused->load(); }
    float Gain() const { return static_cast<float>(ClampVolume(shared.volume ? shared.volume->load() : 0.0)); }
    void Report(int percent, std::string text) const
    {
        JobProgress progress;
        progress.phase = JobPhase::Playing;
        progress.percent = percent;
        progress.elapsed = progress.estimatedTotal = progress.remaining = "00:00:00";
        progress.text = std::move(text);
        control.Report(progress);
    }
};

double PositionSeconds(juce::AudioTransportSource& transport, double sampleRate)
{
    // Written this way round to turn away NaN as well as zero; 441000 samples at 44100 give 10.0
    // seconds.
    if (!(sampleRate > 0.0)) return 0.0;
    return static_cast<double>(transport.getNextReadPosition()) / sampleRate;
}

// Holds the transport while paused, reporting the frozen position; false when a stop
// arrived meanwhile.
bool WaitWhilePaused(juce::AudioTransportSource& transport, const Loop& c, int percent)
{
    if (!c.Paused()) return true;
    // Stopping keeps the read position, so the start() below goes on from the same place.
    if (transport.isPlaying()) transport.stop();
    while (c.Paused() && !c.StopRequested()) {
        c.Report(percent, "audio playback: paused");
        Sleep();
    }
    // Checked before the restart, or a stop during a pause would let the song sound again briefly.
    if (c.StopRequested()) return false;
    if (!transport.isPlaying()) transport.start();
    return true;
}

void PlaySong(juce::AudioTransportSource& transport, juce::AudioFormatReaderSource& source, double sampleRate,
              const std::string& fileName, int index, int queueSize, const Loop& c)
{
    // Set before start(), because a new transport has a gain of 1.0.
    transport.setGain(c.Gain());
    if (sampleRate > 0.0) transport.setPosition(0.0);
    transport.start();

    // Stays 0.0 without a usable rate or any samples, which selects the second loop below.
    const double length =
        sampleRate > 0.0 ? static_cast<double>(transport.getTotalLength()) / sampleRate : 0.0;
    if (length > 0.0) {
        while (!c.StopRequested()) {
            // Taken before the wait so that a pause has a frozen percent to report; it is worked
            // out afresh afterwards.
            const int percent = PlaybackPercent(PositionSeconds(transport, sampleRate), length);
            if (!WaitWhilePaused(transport, c, percent)) break;
            transport.setGain(c.Gain());
            c.Report(PlaybackPercent(PositionSeconds(transport, sampleRate), length),
                     PlaybackProgressText(fileName, index, queueSize));
            // Tested after the wait, which restarts a paused transport, so a pause is not mistaken
            // for the song's end.
            if (!transport.isPlaying()) break;
            if (!source.isLooping() && source.getNextReadPosition() > source.getTotalLength() + 1) break;
            Sleep();
        }
    } else {
        while (!c.StopRequested()) {
            // The percent is chosen before the call stops the transport: 50 if it was still
            // running.
            if (!WaitWhilePaused(transport, c, transport.isPlaying() ? 50 : 0)) break;
            transport.setGain(c.Gain());
            c.Report(0, "audio playback: playing (unknown length)");
            if (!transport.isPlaying()) break;
            Sleep();
        }
    }
}

std::string FileNameOf(const AudioTrack& track)
{
    if (!track.fileName.empty()) return track.fileName;
    // Accepts both separators: "a/b\c.mp3" gives "c.mp3".
    const auto slash = track.filePath.find_last_of("/\\");
    return slash == std::string::npos ? track.filePath : track.filePath.substr(slash + 1);
}

} // namespace

PlaybackEnd PlayQueue(juce::AudioDeviceManager& deviceManager, const std::vector<AudioTrack>& queue,
                      int startIndex, const PlaybackControls& c, JobControl& control)
{
    const auto start = std::chrono::steady_clock::now();
    const Loop loop{c, control};
    if (c.playing) c.playing->store(true);
    // A pause left over from before would hold the first song.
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
        // A negative or too large startIndex plays nothing.
        for (int index = startIndex; index >= 0 && index < size && !loop.StopRequested(); ++index) {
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
            // Published once a reader exists, so skipped songs do not show: if song 1 is missing,
            // the index goes from 0 to 2.
            if (c.playingIndex) c.playingIndex->store(index);

            const double sampleRate = reader->sampleRate;
            // The source now owns the reader, which is why the rate was copied first.
            auto source = std::make_unique<juce::AudioFormatReaderSource>(reader.release(), true);
            juce::AudioTransportSource transport;
            // Buffers 32768 samples ahead on the read-ahead thread, about 0.74 s at 44100; the
            // rate lets the transport resample for the device.
            transport.setSource(source.get(), 0x8000, &readAhead, sampleRate);
            player.setSource(&transport);
            try {
                PlaySong(transport, *source, sampleRate, FileNameOf(track), index, size, loop);
            } catch (...) {
                // Detach before the transport goes, then end the whole playback.
                transport.stop();
                player.setSource(nullptr);
                transport.setSource(nullptr);
                break;
            }
            if (transport.isPlaying()) transport.stop();
            // The player lets go first, so the audio callback no longer pulls from a transport
            // that is losing its source.
            player.setSource(nullptr);
            transport.setSource(nullptr);
        }
    } catch (...) {
        // Any fault of the audio chain ends the playback; the flags are still cleared below.
    }

    try {
        // Must come before player is destroyed, as the device manager holds a plain pointer to it.
        if (callbackAdded) deviceManager.removeAudioCallback(&player);
    } catch (...) {
    }
    try {
        readAhead.stopThread(400);
    } catch (...) {
    }
    if (c.playing) c.playing->store(false);
    if (c.paused) c.paused->store(false);
    PlaybackEnd end;
    // Paused time counts, and fractions are dropped: 59.9 s gives 59.
    end.elapsedSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    return end;
}

} // namespace audio_playback
