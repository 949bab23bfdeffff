// The generated list and the duration arithmetic in the real main window: songs stored
// through the data layer, shown as the songs view, then added, skipped under "Unique
// Songs" (the question answered through the testing hook), double-clicked in, removed,
// cleared and used;
// the video duration spins, the slide counts and the labels that follow them.
#include "core/AppFolders.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/PictavoBaseFrame.h"
#include "show/VideoDuration.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/StandInPlayback.h"
#include "support/SongFiles.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/evtloop.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using pictavo_test::ExpectMessageBox;
using pictavo_test::SeenMessageBox;

namespace {

class GeneratedListWindowTest : public ::testing::Test {
protected:
    pictavo_test::TempDir docs;
    wxGUIEventLoop loop;
    wxEventLoopActivator activeLoop{&loop};
    PictavoBaseFrame* frame = nullptr;

    void SetUp() override
    {
        pictavo_test::UseSettingsFoldersIn(docs);
        // The per-user folder lives as long as the test process: start without the
        // record and genres an earlier test left there.
        std::filesystem::remove(GetAppDataFolder() + "/used_songs.json");
        std::filesystem::remove(GetAppDataFolder() + "/user_genres.json");
        frame = pictavo_test::OpenMainWindow();
        // Slides without transitions, ten seconds each.
        frame->Parts().PrefsSession().SetTransitionMode(0);
        ASSERT_EQ(frame->Parts().Prefs().defaultImageDuration, 10);
        ASSERT_FALSE(frame->Parts().Prefs().useUniqueSongs);

        // The songs go into a real audio_library.db and come back as the page loads them.
        DatabaseManager& db = *DatabaseManager::getInstance();
        db.setDatabaseFolder(frame->Parts().Prefs().databaseFolder);
        db.initAudioDB();
        const std::string music = docs.file("audio");
        ASSERT_TRUE(db.addAudio(music + "/A/One.mp3", "One.mp3", "Alpha", "First", "One", 60.2));
        ASSERT_TRUE(db.addAudio(music + "/B/Two.mp3", "Two.mp3", "Beta", "Second", "Two", 120.0));
        ASSERT_TRUE(db.addAudio(music + "/C/Three.mp3", "Three.mp3", "", "", "Three", 3545.2));
        std::vector<AudioTrack> library;
        for (const AudioTrackRow& row : db.getAllAudioWithGenres(-1)) {
            AudioTrack t;
            t.id = row.id;
            t.filePath = row.filePath;
            t.fileName = row.fileName;
            t.artist = row.artist;
            t.album = row.album;
            t.title = row.title;
            t.duration = row.duration;
            library.push_back(t);
        }
        frame->Parts().Audio().Browser().SetLibrary(std::move(library));
        ShowSongsView();
    }
    void TearDown() override
    {
        frame->Parts().Playback().Stop(false);
        pictavo_test::DisposeWindow(frame);
    }

    // The songs view as the available list shows it: one row per song, by name.
    void ShowSongsView()
    {
        frame->Parts().Audio().Browser().ShowView(AudioViewMode::Songs);
        frame->Parts().Audio().ShowAvailableList(false);
    }
    int Row(const std::string& title) const
    {
        for (size_t i = 0; i < frame->Parts().Audio().Browser().RowCount(); ++i)
            if (frame->Parts().Audio().Browser().SongAt(static_cast<int>(i))->title == title)
                return static_cast<int>(i);
        return -1;
    }
    void SelectAvailable(const std::vector<std::string>& titles)
    {
        frame->m_availableAudioList->DeselectAll();
        for (const auto& t : titles) frame->m_availableAudioList->SetSelection(Row(t));
    }
    void Click(wxButton* button)
    {
        wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
        ev.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(ev);
    }
    /// Sets a spin control as the user does: its value, then its change event.
    static void SpinTo(wxSpinCtrl* spin, int value)
    {
        spin->SetValue(value);
        wxSpinEvent ev(wxEVT_SPINCTRL, spin->GetId());
        ev.SetEventObject(spin);
        ev.SetPosition(value);
        spin->ProcessWindowEvent(ev);
    }
    std::vector<std::string> GeneratedRows() const
    {
        std::vector<std::string> rows;
        for (unsigned i = 0; i < frame->m_generatedAudioList->GetCount(); ++i)
            rows.push_back(frame->m_generatedAudioList->GetString(i).utf8_string());
        return rows;
    }
    std::string Status() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }
    static std::string Label(wxStaticText* label) { return label->GetLabel().utf8_string(); }
};

} // namespace

TEST_F(GeneratedListWindowTest, AddSelectedAppendsSongsAndFillsTheLabels)
{
    SelectAvailable({"One", "Three"});
    Click(frame->m_addSelectedButton);
    SelectAvailable({"One"});
    Click(frame->m_addSelectedButton); // the same song again
    EXPECT_EQ(GeneratedRows(),
              (std::vector<std::string>{"Alpha - One (01:00)", "Three (59:05)", "Alpha - One (01:00)"}));
    EXPECT_EQ(Label(frame->m_listDurationValue), "1:01:06");       // 3665.6 s, halves up
    EXPECT_EQ(Label(frame->m_generatedDurationValue), "01:01:06"); // whole part of 3666.1
    EXPECT_EQ(Label(frame->m_audioSelectedValue), ": 1:01:06");
    EXPECT_EQ(Label(frame->m_selectedAudioDurationValue), "01:00");

    // Artist rows stand for many songs: Add Selected takes songs only.
    frame->Parts().Audio().Browser().ShowView(AudioViewMode::Artists); // Alpha, Beta
    frame->Parts().Audio().ShowAvailableList(false);
    frame->m_availableAudioList->SetSelection(0);
    frame->m_availableAudioList->SetSelection(1);
    Click(frame->m_addSelectedButton);
    EXPECT_EQ(frame->Parts().Generated().Songs().size(), 3u);
    frame->Parts().Generated().UpdateSelectedAudioDuration();                           // as the list's selection event does
    EXPECT_EQ(Label(frame->m_selectedAudioDurationValue), "03:00"); // every song of both artists
}

TEST_F(GeneratedListWindowTest, UniqueSongsQuestionDecidesAboutTheSkippedSong)
{
    frame->Parts().Audio().UsedSongs().MarkSongsUsed({*frame->Parts().Audio().Browser().SongAt(Row("Two"))});
    const std::string usedFile = pictavo_test::ReadFile(
        pictavo_test::MainSettingsPath().substr(0, pictavo_test::MainSettingsPath().rfind('/')) +
        "/used_songs.json");
    EXPECT_NE(usedFile.find("\"display\": \"Two - Beta (02:00)\""), std::string::npos) << usedFile;

    frame->Parts().PrefsSession().SetUniqueSongs(true);
    frame->m_uniqueSongsCheck->SetValue(true);
    SeenMessageBox seen;
    SelectAvailable({"One", "Two", "Three"});
    wxTEST_DIALOG(Click(frame->m_addSelectedButton), ExpectMessageBox(&seen, wxID_NO));
    EXPECT_EQ(seen.caption, "Unique Songs \xE2\x80\x94 Some items were skipped");
    EXPECT_EQ(seen.message.rfind("1 of 3 selected song(s) were skipped", 0), 0u) << seen.message;
    EXPECT_EQ(frame->Parts().Generated().Songs().size(), 2u);
    EXPECT_TRUE(frame->Parts().Prefs().useUniqueSongs);

    wxTEST_DIALOG(Click(frame->m_addSelectedButton), ExpectMessageBox(&seen, wxID_YES));
    EXPECT_EQ(frame->Parts().Generated().Songs().size(), 5u);
    EXPECT_EQ(frame->Parts().Generated().Songs().back().title, "Two");
    EXPECT_FALSE(frame->Parts().Prefs().useUniqueSongs);
    EXPECT_FALSE(frame->m_uniqueSongsCheck->GetValue());
    EXPECT_EQ(Status(), "Unique Songs disabled; added 1 previously skipped song.");
}

TEST_F(GeneratedListWindowTest, DoubleClickOnSongsAddsThemAndSaysHowMany)
{
    // With the pointer, on the first row of the shown list: the row is selected and added.
    frame->m_notebook->ChangeSelection(1);
    frame->Raise();
    pictavo_test::PumpFor(100);
    auto* list = frame->m_availableAudioList;
    ASSERT_TRUE(list->IsShownOnScreen());
    wxUIActionSimulator pointer;
    pointer.MouseMove(list->ClientToScreen(wxPoint(40, 6)));
    pictavo_test::PumpFor(50);
    pointer.MouseDblClick();
    EXPECT_TRUE(pictavo_test::PumpUntil([&] { return !frame->Parts().Generated().Songs().empty(); }));
    EXPECT_EQ(GeneratedRows(), (std::vector<std::string>{"Alpha - One (01:00)"}));
    EXPECT_EQ(Status(), "Added 1 song to generated list.");

    // The list's own double-click event over a selection of two.
    const auto doubleClick = [&] {
        wxCommandEvent event(wxEVT_LISTBOX_DCLICK, list->GetId());
        event.SetEventObject(list);
        event.SetInt(list->GetSelection());
        list->ProcessWindowEvent(event);
    };
    SelectAvailable({"Two", "Three"});
    doubleClick();
    EXPECT_EQ(frame->Parts().Generated().Songs().size(), 3u);
    EXPECT_EQ(Status(), "Added 2 songs to generated list.");

    // Nothing added when "Unique Songs" leaves out the only song; the question follows.
    frame->Parts().Audio().UsedSongs().MarkSongsUsed({*frame->Parts().Audio().Browser().SongAt(Row("Two"))});
    frame->Parts().PrefsSession().SetUniqueSongs(true);
    SelectAvailable({"Two"});
    SeenMessageBox seen;
    wxTEST_DIALOG(doubleClick(), ExpectMessageBox(&seen, wxID_NO));
    EXPECT_EQ(seen.caption, "Unique Songs \xE2\x80\x94 Some items were skipped");
    EXPECT_EQ(frame->Parts().Generated().Songs().size(), 3u);
    EXPECT_EQ(Status(), "No songs added (unique filter or invalid selection).");
}

TEST_F(GeneratedListWindowTest, RemoveAndClearRefuseWhilePlayingAndUpdateTheLabels)
{
    SelectAvailable({"One", "Two", "Three"});
    Click(frame->m_addSelectedButton);
    frame->m_generatedAudioList->SetSelection(0); // One
    frame->m_generatedAudioList->SetSelection(1); // Three

    ASSERT_TRUE(pictavo_test::StartStandInPlayback(*frame, docs.file("tone.wav")));
    SeenMessageBox seen;
    wxTEST_DIALOG(Click(frame->m_removeSelectedButton), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "Stop audio playback before doing this operation..");
    EXPECT_EQ(seen.caption, "Audio");
    wxTEST_DIALOG(Click(frame->m_clearGeneratedListButton), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "Stop audio playback before clearing the generated list.");
    EXPECT_EQ(frame->Parts().Generated().Songs().size(), 3u);

    frame->Parts().Playback().Stop(false);
    Click(frame->m_removeSelectedButton);
    EXPECT_EQ(GeneratedRows(), (std::vector<std::string>{"Beta - Two (02:00)"}));
    EXPECT_EQ(Label(frame->m_listDurationValue), "02:00");

    frame->m_videoMinutesSpin->SetValue(5);
    frame->Parts().Shows().SyncVideoDurationFromSpins();
    EXPECT_EQ(Label(frame->m_audioRemainingTimeLabel), "Remaining Time: 00:03:00");
    EXPECT_EQ(Label(frame->m_audioVideoDurationValue), "05:00");

    Click(frame->m_clearGeneratedListButton);
    EXPECT_TRUE(GeneratedRows().empty());
    EXPECT_EQ(Label(frame->m_listDurationValue), "00:00");
    EXPECT_EQ(Label(frame->m_generatedDurationValue), "00:00:00");
    EXPECT_EQ(Label(frame->m_audioRemainingTimeLabel), "Remaining Time: 00:05:00");
}

TEST_F(GeneratedListWindowTest, UseGeneratedAudioFitsTheSlidesAndCopiesTheSongs)
{
    // An empty list deletes nothing: the work folder keeps the user's file and the old copy.
    pictavo_test::WriteFile(frame->Parts().Prefs().audioDestinationFolder + "/notes.txt", "the user's own file");
    pictavo_test::WriteFile(frame->Parts().Prefs().audioDestinationFolder + "/0001_old.mp3", "an earlier copy");
    pictavo_test::SeenMessageBox empty;
    wxTEST_DIALOG(Click(frame->m_useGeneratedAudioButton), pictavo_test::ExpectMessageBox(&empty));
    EXPECT_EQ(empty.message, "No audio files to copy. The generated list is empty.");
    EXPECT_EQ(pictavo_test::ReadFile(frame->Parts().Prefs().audioDestinationFolder + "/notes.txt"), "the user's own file");
    EXPECT_EQ(pictavo_test::ReadFile(frame->Parts().Prefs().audioDestinationFolder + "/0001_old.mp3"), "an earlier copy");
    EXPECT_EQ(frame->m_videoHoursSpin->GetValue() * 3600 + frame->m_videoMinutesSpin->GetValue() * 60, 0);

    // Two of the three songs are on disk; the third never arrives.
    for (const char* song : {"/A/One.mp3", "/B/Two.mp3"}) {
        std::filesystem::create_directories(
            std::filesystem::path(frame->Parts().Prefs().audioSourceFolder + song).parent_path());
        std::ofstream(frame->Parts().Prefs().audioSourceFolder + song) << song;
    }
    SelectAvailable({"One", "Two", "Three"});
    Click(frame->m_addSelectedButton); // 3725.4 s
    // The folder holds files: they go only after the user agrees.
    pictavo_test::SeenMessageBox clear;
    wxTEST_DIALOG(Click(frame->m_useGeneratedAudioButton), pictavo_test::ExpectMessageBox(&clear, wxID_YES));
    EXPECT_EQ(clear.caption, "Clear Destination Folder");
    EXPECT_FALSE(std::filesystem::exists(frame->Parts().Prefs().audioDestinationFolder + "/notes.txt"));
    EXPECT_EQ(frame->m_videoHoursSpin->GetValue(), 1);
    EXPECT_EQ(frame->m_videoMinutesSpin->GetValue(), 2);
    EXPECT_EQ(frame->m_videoSecondsSpin->GetValue(), 5);
    EXPECT_EQ(frame->Parts().Shows().ImagesNeeded(), 373);
    EXPECT_EQ(frame->m_imagesNeededSpin->GetValue(), 373);
    EXPECT_EQ(frame->m_imageCountSpin->GetValue(), 373);
    EXPECT_EQ(Label(frame->m_calculatedDurationValue), "01:02:10");
    EXPECT_EQ(Status(), "Audio copy started: 3 file(s)...");

    pictavo_test::SeenMessageBox done;
    wxTEST_DIALOG(EXPECT_TRUE(pictavo_test::PumpUntil([&] { return !frame->Parts().AudioLibrary().CopyRunning(); })),
                  pictavo_test::ExpectMessageBox(&done));
    EXPECT_NE(done.message.find("Copied: 2\nFailed: 1"), std::string::npos) << done.message;
    // Not every song arrived: the list stays for another try.
    EXPECT_EQ(frame->Parts().Generated().Songs().size(), 3u);
    // The copies take their numbered names in list order.
    std::vector<std::string> copied;
    for (const auto& entry : std::filesystem::directory_iterator(frame->Parts().Prefs().audioDestinationFolder))
        copied.push_back(entry.path().filename().string());
    std::sort(copied.begin(), copied.end());
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(copied[2], "ptv_tracks.json");
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& name = copied[i];
        EXPECT_TRUE(name.rfind("000", 0) == 0 && (name.find("_One.mp3") != std::string::npos ||
                                                  name.find("_Two.mp3") != std::string::npos))
            << name;
    }
}

TEST_F(GeneratedListWindowTest, AdjustVideoDurationAfterUseGeneratedAudioTakesTheCopiedSongs)
{
    // Two songs of 2 s and 3 s on disk, in the library and in the generated list.
    std::vector<AudioTrack> songs;
    for (const auto& [name, seconds] : {std::pair<std::string, int>{"Short", 2}, {"Longer", 3}}) {
        AudioTrack t;
        t.filePath = frame->Parts().Prefs().audioSourceFolder + "/Band/Album/" + name + ".wav";
        t.fileName = name + ".wav";
        t.title = name;
        t.artist = "Band";
        t.duration = seconds;
        pictavo_test::WavFile wav;
        wav.frames = 44100 * seconds;
        ASSERT_TRUE(pictavo_test::WriteWav(t.filePath, wav));
        songs.push_back(t);
    }
    frame->Parts().Audio().Browser().SetLibrary(songs);
    ShowSongsView();
    SelectAvailable({"Short", "Longer"});
    Click(frame->m_addSelectedButton);
    pictavo_test::SeenMessageBox copied;
    wxTEST_DIALOG(
        {
            Click(frame->m_useGeneratedAudioButton);
            EXPECT_TRUE(pictavo_test::PumpUntil([&] { return !frame->Parts().AudioLibrary().CopyRunning(); }));
        },
        pictavo_test::ExpectMessageBox(&copied));
    ASSERT_TRUE(frame->Parts().Generated().Songs().empty()) << copied.message; // every song arrived

    // The user changed the duration meanwhile, then asks for the music's length again.
    frame->m_videoMinutesSpin->SetValue(10);
    pictavo_test::RecordingDialogHook boxes;
    Click(frame->m_adjustVideoDurationForAudioButton);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    EXPECT_EQ(frame->m_videoHoursSpin->GetValue(), 0);
    EXPECT_EQ(frame->m_videoMinutesSpin->GetValue(), 0);
    EXPECT_EQ(frame->m_videoSecondsSpin->GetValue(), 5);
    EXPECT_EQ(Status(), "Adjusted Video Duration: 00:00:05 -> Images Needed: 1 (img=10s xf=0.00s OFF) from "
                        "the 2 song(s) copied to the audio work folder");

    // With nothing copied either, the user is told what to do first.
    std::filesystem::remove_all(frame->Parts().Prefs().audioDestinationFolder);
    SeenMessageBox nothing;
    wxTEST_DIALOG(Click(frame->m_adjustVideoDurationForAudioButton), ExpectMessageBox(&nothing));
    EXPECT_EQ(nothing.message, "Generated audio list is empty. Add audio to the generated list first.");
}

TEST_F(GeneratedListWindowTest, DurationSpinsResetCarryAndSlideCountsAgree)
{
    SettingsSession& settings = frame->Parts().PrefsSession();
    settings.SetDefaultVideoHours(0);
    settings.SetDefaultVideoMinutes(60);
    settings.SetDefaultVideoSeconds(0);
    Click(frame->m_resetVideoDurationButton);
    EXPECT_EQ(frame->m_videoHoursSpin->GetValue(), 1);
    EXPECT_EQ(frame->m_videoMinutesSpin->GetValue(), 0);
    EXPECT_EQ(frame->Parts().Shows().ImagesNeeded(), 360);
    EXPECT_EQ(frame->m_imageCountSpin->GetValue(), 360);
    EXPECT_EQ(Label(frame->m_audioVideoDurationValue), "1:00:00");

    // Filling the page from the default duration rounds up too: 1:00:00 of 7 s slides is
    // 515 slides (514 would end 2 s early).
    settings.SetDefaultVideoHours(1);
    settings.SetDefaultVideoMinutes(0);
    settings.SetDefaultImageDuration(7);
    frame->m_notebook->SetSelection(0);
    frame->RefreshPageFromSettings();
    EXPECT_EQ(frame->m_imagesNeededSpin->GetValue(), 515);
    settings.SetDefaultVideoHours(0);
    SpinTo(frame->m_defaultImageDurationSpin, 10);

    // The manual road rounds up as well: 3:00 of 10 s slides overlapping by 0.5 s takes 19
    // slides (3:01); 18 would end 8.5 s before the music.
    settings.SetTransitionMode(1);
    settings.SetTransitionSeconds(0.5);
    frame->m_videoHoursSpin->SetValue(0);
    frame->m_videoMinutesSpin->SetValue(3);
    frame->m_videoSecondsSpin->SetValue(0);
    Click(frame->m_calculateImagesFromDurationButton);
    EXPECT_EQ(frame->Parts().Shows().ImagesNeeded(), 19);
    EXPECT_EQ(frame->m_imagesNeededSpin->GetValue(), 19);
    EXPECT_EQ(Label(frame->m_calculatedDurationValue), "00:03:01");
    settings.SetTransitionMode(0);

    // 1500 slides of 20 s without transitions last 8:20:00.
    SpinTo(frame->m_defaultImageDurationSpin, 20);
    frame->m_imagesNeededSpin->SetValue(1500);
    Click(frame->m_calculateDurationFromImagesButton);
    EXPECT_EQ(frame->m_videoHoursSpin->GetValue(), 8);
    EXPECT_EQ(frame->m_videoMinutesSpin->GetValue(), 20);
    EXPECT_EQ(Status(), "Calculated Duration: 08:20:00 for 1500 images (img=20s xf=0.00s OFF)");

    // The longest duration at one second a slide needs more slides than the spins showed:
    // both spins grow with the count instead of disagreeing with it.
    SpinTo(frame->m_defaultImageDurationSpin, 1);
    frame->m_videoHoursSpin->SetValue(24);
    frame->m_videoMinutesSpin->SetValue(59);
    frame->m_videoSecondsSpin->SetValue(59);
    frame->Parts().Shows().SyncVideoDurationFromSpins();
    EXPECT_EQ(frame->Parts().Shows().ImagesNeeded(), 89999);
    EXPECT_EQ(frame->m_imagesNeededSpin->GetValue(), 89999);
    EXPECT_EQ(frame->m_imageCountSpin->GetValue(), 89999);

    SpinTo(frame->m_defaultImageDurationSpin, 0);
    SeenMessageBox seen;
    wxTEST_DIALOG(Click(frame->m_calculateImagesFromDurationButton), ExpectMessageBox(&seen));
    EXPECT_EQ(seen.message, "Image duration must be greater than zero.");
    frame->Parts().Shows().UpdateCalculatedDuration();
    EXPECT_EQ(Label(frame->m_calculatedDurationValue), "Invalid settings");
}

TEST_F(GeneratedListWindowTest, UsedMarksSurviveAnAudioLibraryRebuildOnlyForTheSameSongs)
{
    const std::string usedPath = GetAppDataFolder() + "/used_songs.json";
    frame->Parts().Audio().UsedSongs().MarkSongsUsed(
        {*frame->Parts().Audio().Browser().SongAt(Row("One")), *frame->Parts().Audio().Browser().SongAt(Row("Two"))});
    const std::string before = pictavo_test::ReadFile(usedPath);

    frame->Parts().Audio().UsedSongs().HoldUsedSongsForRebuild(); // as the audio-database delete does
    DatabaseManager& db = *DatabaseManager::getInstance();
    ASSERT_TRUE(db.deleteAudioDatabase());
    frame->Parts().Audio().UsedSongs().MarkSongsUsed({*frame->Parts().Audio().Browser().SongAt(Row("Three"))});
    EXPECT_EQ(pictavo_test::ReadFile(usedPath), before); // held: nothing written

    // The rescan finds the songs in another order, so the ids now belong to other songs;
    // "Two" is gone.
    db.initAudioDB();
    const std::string music = docs.file("audio");
    ASSERT_TRUE(db.addAudio(music + "/C/Three.mp3", "Three.mp3", "", "", "Three", 3545.2));
    ASSERT_TRUE(db.addAudio(music + "/A/One.mp3", "One.mp3", "Alpha", "First", "One", 60.2));
    frame->Parts().Audio().UsedSongs().ReconcileUsedSongsAfterRebuild();
    EXPECT_EQ(Status(), "Reconciled Used Songs after audio DB rebuild.");

    int threeId = 0, oneId = 0;
    for (const AudioTrackRow& row : db.getAllAudioWithGenres(-1))
        (row.title == "One" ? oneId : threeId) = row.id;
    AudioTrack one, three;
    one.id = oneId;
    three.id = threeId;
    EXPECT_TRUE(frame->Parts().Audio().UsedSongs().IsSongUsed(one));
    EXPECT_TRUE(frame->Parts().Audio().UsedSongs().IsSongUsed(three)); // marked while held, and still in the library
    const nlohmann::json saved = nlohmann::json::parse(pictavo_test::ReadFile(usedPath));
    ASSERT_EQ(saved["songs"].size(), 2u); // "Two" is gone
    EXPECT_EQ(saved["songs"][0]["key"], "id:" + std::to_string(oneId));
    EXPECT_EQ(saved["songs"][0]["display"], "One - Alpha (01:00)");
    EXPECT_EQ(saved["songs"][1]["key"], "id:" + std::to_string(threeId));
}

TEST_F(GeneratedListWindowTest, UserGenresFileLoadsBothFormsAndSavesTheObjectForm)
{
    const std::string path = GetAppDataFolder() + "/user_genres.json";
    pictavo_test::WriteFile(path, R"(["Chill", "", 5, "Dub"])");
    frame->Parts().Audio().UsedSongs().LoadUserGenres();
    EXPECT_EQ(frame->Parts().Audio().UsedSongs().UserGenres(), (std::vector<std::string>{"Chill", "Dub"}));
    frame->Parts().Audio().UsedSongs().UserGenres().push_back("Lo-Fi");
    frame->Parts().Audio().UsedSongs().SaveUserGenres();
    EXPECT_EQ(pictavo_test::ReadFile(path),
              "{\n  \"genres\": [\n    \"Chill\",\n    \"Dub\",\n    \"Lo-Fi\"\n  ],\n  \"version\": 1\n}");
    std::filesystem::remove(path);
    frame->Parts().Audio().UsedSongs().LoadUserGenres();
    EXPECT_TRUE(frame->Parts().Audio().UsedSongs().UserGenres().empty());
}
