// The play loop on a device that pulls audio as fast as it can: songs play to their
// end one after the other, the playing index and progress follow, pause holds, a cancel
// of its job ends it at once, and songs that cannot be read are skipped silently.
#include "media/AudioOutput.h"
#include "media/AudioPlayback.h"
#include "support/AudioFixtures.h"
#include "support/PullingAudioDevice.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

/// The job's control: records every report, and cancels once stop is set.
struct Recorder : JobControl {
    // Guards events and phases: in the pause test PlayQueue reports from its own thread while the
    // test thread searches the same vectors through Saw.
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> events;
    std::vector<JobPhase> phases;
    std::atomic<bool> stop{false};
    bool Cancelled() const override { return stop.load(); }
    bool Ending() const override { return false; }
    void Report(const JobProgress& progress) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.emplace_back(progress.percent, progress.text);
        phases.push_back(progress.phase);
    }
    bool Saw(const std::string& message)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& e : events)
            if (e.second == message) return true;
        return false;
    }
};

// Owns the atomics that view() hands out as bare pointers, so a Controls object must outlive the
// PlayQueue call using it. The index starts at -1, which lets a test tell "no song was ever
// reached" from "song 0".
struct Controls {
    std::atomic<bool> paused{false}, playing{false};
    std::atomic<double> volume{0.5};
    std::atomic<int> index{-1};
    audio_playback::PlaybackControls view() { return {&paused, &playing, &volume, &index}; }
};

AudioTrack Song(const std::string& path)
{
    AudioTrack t;
    t.filePath = path;
    t.fileName = std::filesystem::path(path).filename().string();
    return t;
}

class AudioPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = audio_output::CreateDeviceManager();
        pictavo_test::AddPullingDeviceType(*manager);
        ASSERT_EQ(audio_output::OpenOutputDevice(*manager, "Pulling", "Puller"), "");
    }
    // Declared before manager so that it outlives it: members are destroyed in reverse order.
    pictavo_test::TempDir dir;
    std::unique_ptr<juce::AudioDeviceManager> manager;
};

TEST_F(AudioPlaybackTest, PlaysEverySongToItsEndAndSkipsUnreadableOnes)
{
    const std::string first = dir.file("first.wav"), second = dir.file("second.wav");
    ASSERT_TRUE(pictavo_test::WriteWavTone(first, 0.4));
    ASSERT_TRUE(pictavo_test::WriteWavTone(second, 0.4));
    std::filesystem::create_directories(dir.file("folder.wav"));
    {
        // The inner braces close the stream, so the text is on disk before PlayQueue tries to read
        // it.
        std::ofstream(dir.file("noise.wav")) << "not audio at all";
    }
    // Queue indices count from 0 but the reported positions count from 1, skipped songs included:
    // first.wav at index 1 reports (2/5) and second.wav at index 4 reports (5/5).
    const std::vector<AudioTrack> queue = {Song(dir.file("gone.wav")), Song(first),
                                           Song(dir.file("folder.wav")), Song(dir.file("noise.wav")),
                                           Song(second)};
    Controls c;
    Recorder progress;
    const auto start = std::chrono::steady_clock::now();
    const audio_playback::PlaybackEnd end = audio_playback::PlayQueue(*manager, queue, 0, c.view(), progress);

    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_LT(end.elapsedSeconds, 20);
    for (JobPhase phase : progress.phases) EXPECT_EQ(phase, JobPhase::Playing);
    EXPECT_TRUE(progress.Saw("audio playback: first.wav (2/5)"));
    EXPECT_TRUE(progress.Saw("audio playback: second.wav (5/5)"));
    EXPECT_FALSE(progress.Saw("audio playback: noise.wav (4/5)"));
    // The index stays on the last song played when the queue ends; it does not go back to -1.
    EXPECT_EQ(c.index.load(), 4);
    EXPECT_FALSE(c.playing.load());
    EXPECT_FALSE(c.paused.load());
}

TEST_F(AudioPlaybackTest, PauseHoldsAndStopEndsAtOnce)
{
    const std::string longSong = dir.file("long.wav");
    ASSERT_TRUE(pictavo_test::WriteWavTone(longSong, 600.0, 8000.0));
    Controls c;
    c.paused = false;
    Recorder progress;
    // The lambda borrows the locals by reference. The future's destructor waits for the task, and
    // done is declared after them, so they stay alive until playback returns. The checks below are
    // EXPECTs because an early return before stop is set would leave that destructor waiting out
    // the long song.
    auto done = std::async(std::launch::async, [&] {
        audio_playback::PlayQueue(*manager, {Song(longSong)}, 0, c.view(), progress);
    });
    // Polls for at most about 5 seconds (200 rounds of 25 ms), then looks once more, so a message
    // arriving during the last sleep still counts.
    auto waitFor = [&](const std::string& message) {
        for (int i = 0; i < 200 && !progress.Saw(message); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return progress.Saw(message);
    };
    EXPECT_TRUE(waitFor("audio playback: long.wav (1/1)"));
    EXPECT_TRUE(c.playing.load());
    c.paused = true;
    EXPECT_TRUE(waitFor("audio playback: paused"));
    // Set while playback is still paused, so the cancel has to get through the hold itself.
    progress.stop = true;
    EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(c.playing.load());
    // The test left paused at true, so false here shows that PlayQueue clears it on the way out.
    EXPECT_FALSE(c.paused.load());
}

// Skips the fixture on purpose of its setup: no device is opened here, and the queue must still
// return without a report or a change of index.
TEST(AudioPlaybackNoDevice, AQueueWithoutAPlayableSongEndsAtOnce)
{
    auto manager = audio_output::CreateDeviceManager();
    Controls c;
    Recorder progress;
    audio_playback::PlayQueue(*manager, {Song("/nowhere/a.mp3"), Song("")}, 0, c.view(), progress);
    EXPECT_TRUE(progress.events.empty());
    EXPECT_FALSE(c.playing.load());
    EXPECT_EQ(c.index.load(), -1);
}

} // namespace
