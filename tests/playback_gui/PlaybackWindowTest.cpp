// The transport on the real window, driven through its controls: without a sound card
// "Play" says why and starts nothing; on a stand-in device songs play, "Play Next" counts
// from the song that plays now, pause and stop answer, and the generated list's menu
// reorders songs.
#include "frame/PictavoBaseFrame.h"
#include "frame/audio/PlaybackController.h"
#include "media/AudioOutput.h"
#include "support/AudioFixtures.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/PullingAudioDevice.h"
#include "support/RecordingLog.h"
#include "support/StandInPlayback.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "threads/BaseWorkerThread.h"

#include <gtest/gtest.h>
#include <wx/button.h>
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
        frame->Parts().Playback().Stop(false);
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
        frame->Parts().Generated().Replace(songs);
        frame->m_generatedAudioList->Clear();
        for (const auto& s : songs) frame->m_generatedAudioList->Append(wxString::FromUTF8(s.fileName));
    }

    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    const PlaybackController& Playback() const { return frame->Parts().Playback(); }

    /// A press of a transport button, through the button's own event handlers.
    static void Click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    /// Space pressed in a list, through the list's own event handlers.
    static void PressSpace(wxWindow* list)
    {
        wxKeyEvent space(wxEVT_KEY_DOWN);
        space.m_keyCode = WXK_SPACE;
        space.SetId(list->GetId());
        space.SetEventObject(list);
        list->ProcessWindowEvent(space);
    }

    /// A command of the generated list's menu, sent to the window that shows the menu.
    void MenuCommand(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        frame->ProcessWindowEvent(command);
    }

    bool UseStandInDevice() { return pictavo_test::UseStandInDevice(*frame); }
};

TEST_F(PlaybackWindowTest, WithoutASoundCardPlaySaysWhyAndStartsNothing)
{
    if (audio_output::HasOpenDevice(*Playback().DeviceManager()))
        GTEST_SKIP() << "this machine has a sound card";
    SetGenerated({Tone("a.wav", 0.2)});
    Click(frame->m_playButton);
    EXPECT_EQ(Status().rfind("Audio init error: ", 0), 0u) << Status();
    EXPECT_FALSE(Playback().HoldsWorker());
    EXPECT_FALSE(Playback().Playing());

    // Nothing selected anywhere: the box says so.
    SetGenerated({});
    pictavo_test::SeenMessageBox seen;
    wxTEST_DIALOG(Click(frame->m_playButton), pictavo_test::ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "No audio selected to play.");
    EXPECT_EQ(seen.caption, "Audio");

    // Stop and Pause with nothing playing.
    Click(frame->m_pauseButton);
    EXPECT_FALSE(Playback().Paused());
    Click(frame->m_stopButton);
    EXPECT_EQ(Status(), "Audio stopped.");
}

TEST_F(PlaybackWindowTest, SongsPlayAndNextCountsFromThePlayingSong)
{
    ASSERT_TRUE(UseStandInDevice());
    // The first song ends quickly on the stand-in device; the others last.
    SetGenerated({Tone("short.wav", 0.2), Tone("long1.wav", 600, 8000), Tone("long2.wav", 600, 8000)});
    Click(frame->m_playButton);
    ASSERT_TRUE(Playback().HoldsWorker());
    EXPECT_EQ(Status(), "Playing 3 track(s)...");
    ASSERT_TRUE(PumpUntil([&] { return Playback().PlayingIndex() == 1; }, 10000));
    EXPECT_EQ(Playback().QueueIndex(), 0);

    // Next goes past the song that plays now, not past where the run began.
    Click(frame->m_playNextButton);
    EXPECT_EQ(Playback().QueueIndex(), 2);
    ASSERT_TRUE(PumpUntil([&] { return Status().find("(3/3)") != std::string::npos; }, 5000)) << Status();

    Click(frame->m_pauseButton);
    EXPECT_EQ(Status(), "Audio paused.");
    EXPECT_TRUE(PumpUntil([&] { return Status().find("paused") != std::string::npos; }, 5000));
    // Play while paused resumes the same playback.
    const std::uint64_t run = Playback().CurrentRun();
    Click(frame->m_playButton);
    EXPECT_EQ(Status(), "Audio resumed.");
    EXPECT_EQ(Playback().CurrentRun(), run);
    EXPECT_TRUE(Playback().HoldsWorker());

    Click(frame->m_playPrevButton);
    EXPECT_EQ(Playback().QueueIndex(), 1);

    // The volume follows the slider at once.
    wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, frame->m_volumeSlider->GetId(), 30);
    drag.SetEventObject(frame->m_volumeSlider);
    frame->m_volumeSlider->ProcessWindowEvent(drag);
    EXPECT_DOUBLE_EQ(Playback().Volume(), 0.3);

    // Space in a list stops; the stopped run still reports its end.
    PressSpace(frame->m_availableAudioList);
    EXPECT_FALSE(Playback().HoldsWorker());
    EXPECT_FALSE(Playback().Playing());
    EXPECT_EQ(Status(), "Audio stopped.");
}

TEST_F(PlaybackWindowTest, SpaceInAListDoesWhatPlayDoesOnce)
{
    // Nothing selected: one box, as "Play" gives.
    pictavo_test::SeenMessageBox seen;
    wxTEST_DIALOG(PressSpace(frame->m_availableAudioList), pictavo_test::ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "No audio selected to play.");
    EXPECT_FALSE(Playback().HoldsWorker());

    // Songs in the generated list: one playback of them starts, and Space again stops it.
    ASSERT_TRUE(UseStandInDevice());
    SetGenerated({Tone("long1.wav", 600, 8000), Tone("long2.wav", 600, 8000)});
    PressSpace(frame->m_generatedAudioList);
    ASSERT_TRUE(Playback().HoldsWorker());
    EXPECT_TRUE(Playback().Playing());
    EXPECT_EQ(Status(), "Playing 2 track(s)...");
    PressSpace(frame->m_generatedAudioList);
    EXPECT_FALSE(Playback().HoldsWorker());
    EXPECT_EQ(Status(), "Audio stopped.");
}

TEST_F(PlaybackWindowTest, ASelectionChangeInTheGeneratedListUpdatesTimesAndQueue)
{
    SetGenerated({Tone("a.wav", 0.2), Tone("b.wav", 0.2)});
    frame->Parts().Playback().SetQueue(frame->Parts().Generated().Songs(), 1);
    frame->m_listDurationValue->SetLabel("stale");
    frame->m_audioRemainingTimeLabel->SetLabel("stale");

    // The selection emptied: the queue built from it is forgotten, both times are new.
    frame->m_generatedAudioList->DeselectAll();
    wxCommandEvent changed(wxEVT_LISTBOX, frame->m_generatedAudioList->GetId());
    changed.SetEventObject(frame->m_generatedAudioList);
    changed.SetInt(-1);
    frame->m_generatedAudioList->ProcessWindowEvent(changed);
    EXPECT_TRUE(Playback().Queue().empty());
    EXPECT_EQ(Playback().QueueIndex(), -1);
    EXPECT_NE(frame->m_listDurationValue->GetLabel(), "stale");
    EXPECT_NE(frame->m_audioRemainingTimeLabel->GetLabel(), "stale");
}

TEST_F(PlaybackWindowTest, APlaybackEndsByItselfAndReportsOnce)
{
    ASSERT_TRUE(UseStandInDevice());
    SetGenerated({Tone("one.wav", 0.2), Tone("two.wav", 0.2)});
    frame->m_generatedAudioList->SetSelection(1);
    Click(frame->m_playButton);
    EXPECT_EQ(Playback().Queue().size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return !Playback().HoldsWorker(); }, 10000));
    EXPECT_EQ(Status().rfind("Audio playback complete. Elapsed: 00:00:0", 0), 0u) << Status();
    EXPECT_FALSE(Playback().Playing());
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
    MenuCommand(9201); // Move Up
    std::string order;
    for (const auto& t : frame->Parts().Generated().Songs()) order += t.fileName;
    EXPECT_EQ(order, "BCDAE");

    SetGenerated(songs);
    MenuCommand(9203); // Select All
    wxArrayInt selected;
    EXPECT_EQ(frame->m_generatedAudioList->GetSelections(selected), 5);
    MenuCommand(9204); // Deselect All
    EXPECT_EQ(frame->m_generatedAudioList->GetSelections(selected), 0);
}

} // namespace
