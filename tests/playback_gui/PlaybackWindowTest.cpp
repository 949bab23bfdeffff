// The transport on the real window: without a sound card "Play" says why and starts
// nothing; on a stand-in device songs play, "Play Next" counts from the song that
// plays now, pause and stop answer, and the generated list's menu reorders songs.
#include "frame/PictavoBaseFrame.h"
#include "media/AudioOutput.h"
#include "support/AudioFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/PullingAudioDevice.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "threads/BaseWorkerThread.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <filesystem>

namespace {

using pictavo_test::PumpFor;
using pictavo_test::PumpUntil;

class PlaybackWindowTest : public pictavo_test::MainWindowFixture {
protected:
    void TearDown() override
    {
        frame->StopPlayback(false);
        MainWindowFixture::TearDown();
    }

    AudioTrack Tone(const std::string& name, double seconds, double rate = 44100.0)
    {
        AudioTrack t;
        t.filePath = docs.file(name);
        t.fileName = name;
        t.title = name;
        t.duration = seconds;
        EXPECT_TRUE(pictavo_test::WriteWavTone(t.filePath, seconds, rate));
        return t;
    }

    void SetGenerated(const std::vector<AudioTrack>& songs)
    {
        frame->audio.generatedTracks = songs;
        frame->m_generatedAudioList->Clear();
        for (const auto& s : songs) frame->m_generatedAudioList->Append(wxString::FromUTF8(s.fileName));
    }

    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    void Click(void (PictavoBaseFrame::*handler)(wxCommandEvent&))
    {
        wxCommandEvent event(wxEVT_BUTTON);
        (frame->*handler)(event);
    }

    bool UseStandInDevice()
    {
        pictavo_test::AddPullingDeviceType(*frame->audioDeviceManager);
        return audio_output::OpenOutputDevice(*frame->audioDeviceManager, "Pulling", "Puller").empty();
    }
};

TEST_F(PlaybackWindowTest, WithoutASoundCardPlaySaysWhyAndStartsNothing)
{
    if (audio_output::HasOpenDevice(*frame->audioDeviceManager))
        GTEST_SKIP() << "this machine has a sound card";
    SetGenerated({Tone("a.wav", 0.2)});
    Click(&PictavoBaseFrame::OnPlayClick);
    EXPECT_EQ(Status().rfind("Audio init error: ", 0), 0u) << Status();
    EXPECT_EQ(frame->workers.playbackThread, nullptr);
    EXPECT_FALSE(frame->isPlaying);

    // Nothing selected anywhere: the box says so.
    SetGenerated({});
    pictavo_test::SeenMessageBox seen;
    wxTEST_DIALOG(Click(&PictavoBaseFrame::OnPlayClick), pictavo_test::ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "No audio selected to play.");
    EXPECT_EQ(seen.caption, "Audio");

    // Stop and Pause with nothing playing.
    Click(&PictavoBaseFrame::OnPauseClick);
    EXPECT_FALSE(frame->isPaused);
    Click(&PictavoBaseFrame::OnStopClick);
    EXPECT_EQ(Status(), "Audio stopped.");
}

TEST_F(PlaybackWindowTest, SongsPlayAndNextCountsFromThePlayingSong)
{
    ASSERT_TRUE(UseStandInDevice());
    // The first song ends quickly on the stand-in device; the others last.
    SetGenerated({Tone("short.wav", 0.2), Tone("long1.wav", 600, 8000), Tone("long2.wav", 600, 8000)});
    Click(&PictavoBaseFrame::OnPlayClick);
    ASSERT_NE(frame->workers.playbackThread, nullptr);
    EXPECT_EQ(Status(), "Playing 3 track(s)...");
    ASSERT_TRUE(PumpUntil([&] { return frame->playingIndex.load() == 1; }, 10000));
    EXPECT_EQ(frame->audio.queueIndex, 0);

    // Next goes past the song that plays now, not past where the run began.
    Click(&PictavoBaseFrame::OnPlayNextClick);
    EXPECT_EQ(frame->audio.queueIndex, 2);
    ASSERT_TRUE(PumpUntil([&] { return Status().find("(3/3)") != std::string::npos; }, 5000)) << Status();

    Click(&PictavoBaseFrame::OnPauseClick);
    EXPECT_EQ(Status(), "Audio paused.");
    EXPECT_TRUE(PumpUntil([&] { return Status().find("paused") != std::string::npos; }, 5000));
    // Play while paused resumes the same playback.
    wxThread* worker = frame->workers.playbackThread;
    Click(&PictavoBaseFrame::OnPlayClick);
    EXPECT_EQ(Status(), "Audio resumed.");
    EXPECT_EQ(frame->workers.playbackThread, worker);

    Click(&PictavoBaseFrame::OnPlayPrevClick);
    EXPECT_EQ(frame->audio.queueIndex, 1);

    // The volume follows the slider at once.
    wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, frame->m_volumeSlider->GetId(), 30);
    frame->OnVolumeScroll(drag);
    EXPECT_DOUBLE_EQ(frame->sharedVolume.load(), 0.3);

    // Space in a list stops; the stopped run still reports its end.
    wxKeyEvent space(wxEVT_KEY_DOWN);
    space.m_keyCode = WXK_SPACE;
    frame->OnAudioListKeyDown(space);
    EXPECT_EQ(frame->workers.playbackThread, nullptr);
    EXPECT_FALSE(frame->isPlaying);
    EXPECT_EQ(Status(), "Audio stopped.");
}

TEST_F(PlaybackWindowTest, SpaceInAListDoesWhatPlayDoesOnce)
{
    const auto pressSpace = [this](wxWindow* list) {
        wxKeyEvent space(wxEVT_KEY_DOWN);
        space.m_keyCode = WXK_SPACE;
        space.SetId(list->GetId());
        space.SetEventObject(list);
        list->ProcessWindowEvent(space);
    };
    // Nothing selected: one box, as "Play" gives.
    pictavo_test::SeenMessageBox seen;
    wxTEST_DIALOG(pressSpace(frame->m_availableAudioList), pictavo_test::ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "No audio selected to play.");
    EXPECT_EQ(frame->workers.playbackThread, nullptr);

    // Songs in the generated list: one playback of them starts, and Space again stops it.
    ASSERT_TRUE(UseStandInDevice());
    SetGenerated({Tone("long1.wav", 600, 8000), Tone("long2.wav", 600, 8000)});
    pressSpace(frame->m_generatedAudioList);
    ASSERT_NE(frame->workers.playbackThread, nullptr);
    EXPECT_TRUE(frame->isPlaying);
    EXPECT_EQ(Status(), "Playing 2 track(s)...");
    pressSpace(frame->m_generatedAudioList);
    EXPECT_EQ(frame->workers.playbackThread, nullptr);
    EXPECT_EQ(Status(), "Audio stopped.");
}

TEST_F(PlaybackWindowTest, ASelectionChangeInTheGeneratedListUpdatesTimesAndQueue)
{
    SetGenerated({Tone("a.wav", 0.2), Tone("b.wav", 0.2)});
    frame->audio.playbackQueue = frame->audio.generatedTracks;
    frame->audio.queueIndex = 1;
    frame->m_listDurationValue->SetLabel("stale");
    frame->m_audioRemainingTimeLabel->SetLabel("stale");

    // The selection emptied: the queue built from it is forgotten, both times are new.
    frame->m_generatedAudioList->DeselectAll();
    wxCommandEvent changed(wxEVT_LISTBOX, frame->m_generatedAudioList->GetId());
    changed.SetEventObject(frame->m_generatedAudioList);
    changed.SetInt(-1);
    frame->m_generatedAudioList->ProcessWindowEvent(changed);
    EXPECT_TRUE(frame->audio.playbackQueue.empty());
    EXPECT_EQ(frame->audio.queueIndex, -1);
    EXPECT_NE(frame->m_listDurationValue->GetLabel(), "stale");
    EXPECT_NE(frame->m_audioRemainingTimeLabel->GetLabel(), "stale");
}

TEST_F(PlaybackWindowTest, APlaybackEndsByItselfAndReportsOnce)
{
    ASSERT_TRUE(UseStandInDevice());
    SetGenerated({Tone("one.wav", 0.2), Tone("two.wav", 0.2)});
    frame->m_generatedAudioList->SetSelection(1);
    Click(&PictavoBaseFrame::OnPlayClick);
    EXPECT_EQ(frame->audio.playbackQueue.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return frame->workers.playbackThread == nullptr; }, 10000));
    EXPECT_EQ(Status().rfind("Audio playback complete. Elapsed: 00:00:0", 0), 0u) << Status();
    EXPECT_FALSE(frame->isPlaying);
}

TEST_F(PlaybackWindowTest, GeneratedMenuMovesTheSelectedSongs)
{
    std::vector<AudioTrack> songs;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        AudioTrack t;
        t.fileName = name;
        t.title = name;
        songs.push_back(t);
    }
    SetGenerated(songs);
    frame->m_generatedAudioList->SetSelection(1);
    frame->m_generatedAudioList->SetSelection(3);
    wxCommandEvent up(wxEVT_MENU, 9201);
    frame->OnGeneratedListMenuCommand(up);
    std::string order;
    for (const auto& t : frame->audio.generatedTracks) order += t.fileName;
    EXPECT_EQ(order, "BCDAE");

    wxCommandEvent all(wxEVT_MENU, 9203);
    SetGenerated(songs);
    frame->OnGeneratedListMenuCommand(all);
    wxArrayInt selected;
    EXPECT_EQ(frame->m_generatedAudioList->GetSelections(selected), 5);
    wxCommandEvent none(wxEVT_MENU, 9204);
    frame->OnGeneratedListMenuCommand(none);
    EXPECT_EQ(frame->m_generatedAudioList->GetSelections(selected), 0);
}

} // namespace
