// The main window under a real toolkit: construction, settings.json on first
// and later starts, the status-bar layout, the busy state and closing with and
// without running workers.
#include "audio/UsedSongs.h"
#include "audio/UserGenres.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"
#include "platform/PlatformPaths.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxExpect.h"
#include "support/RecordingLog.h"
#include "support/TestEnv.h"
#include "support/WindowTestKit.h"
#include "media/AudioOutput.h"
#include "threads/BaseWorkerThread.h"
#include "update/UpdateClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/testing.h>
#include <wx/tooltip.h>
#include <wx/weakref.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

/// The task code of a worker the window only registers for its close.
constexpr std::int32_t kRegisteredTask = MakeTaskCode("REGD");

/// A worker that runs until asked to end (deletion test or its own flag), then
/// optionally reports completion with a task code.
class TestWorker : public BaseWorkerThread {
public:
    TestWorker(wxEvtHandler* handler, std::int32_t code, bool honoursDeletion = true)
        : BaseWorkerThread(handler), code_(code), honoursDeletion_(honoursDeletion)
    {
    }
    std::atomic<bool> finish{false};
    std::atomic<bool> ended{false};

protected:
    ExitCode Entry() override
    {
        const auto start = std::chrono::steady_clock::now();
        while (!finish) {
            if (honoursDeletion_ && TestDestroy()) break;
            // A worker that ignores the request still ends on its own after a while.
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(400) &&
                !honoursDeletion_)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ended = true;
        return nullptr;
    }

private:
    std::int32_t code_;
    bool honoursDeletion_;
};

/// The real window, counting how often each of the handlers below runs. Each lets the event
/// go on after its run, so a second binding of the same event would run the handler again.
class CountingFrame : public PictavoBaseFrame {
public:
    CountingFrame() : PictavoBaseFrame(nullptr) {}
    std::map<std::string, int> runs;

#define PICTAVO_COUNTED(Handler, EventType)                                                                  \
    void Handler(EventType& event) override                                                                  \
    {                                                                                                        \
        ++runs[#Handler];                                                                                    \
        PictavoBaseFrame::Handler(event);                                                                    \
        event.Skip();                                                                                        \
    }
#undef PICTAVO_COUNTED

    void OnClose(wxCloseEvent& event) override
    {
        ++runs["OnClose"];
        PictavoBaseFrame::OnClose(event); // goes on by itself when the close proceeds
    }
};

using pictavo_test::CountingDialogHook;
using pictavo_test::MainSettingsPath;
using pictavo_test::PumpFor;
using pictavo_test::PumpUntil;

class MainWindowTest : public pictavo_test::MainWindowFolders {
protected:
    /// Builds a window and runs its deferred calls.
    static PictavoBaseFrame* Open() { return pictavo_test::OpenMainWindow(); }

    /// Destroys a window that is still open, without its close procedure.
    static void Dispose(PictavoBaseFrame* frame) { pictavo_test::DisposeWindow(frame); }
};

TEST_F(MainWindowTest, OpensWithTitlePagesAndFinishedControls)
{
    PictavoBaseFrame* frame = Open();
    // One version everywhere: the build's, which the update check reports as well.
    EXPECT_EQ(frame->GetTitle(), wxString("Pictavo v") + kPictavoRunningVersion);
    EXPECT_STREQ(kPictavoRunningVersion, PICTAVO_VERSION_STRING);
    ASSERT_EQ(frame->m_notebook->GetPageCount(), 3u);
    EXPECT_EQ(frame->m_notebook->GetPageText(0), "Image Management");
    EXPECT_EQ(frame->m_notebook->GetPageText(1), "Audio Management");
    EXPECT_EQ(frame->m_notebook->GetPageText(2), "Settings");
    EXPECT_EQ(frame->m_notebook->GetSelection(), 0);
    ASSERT_EQ(frame->GetStatusBar()->GetFieldsCount(), 3);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2),
              wxString("Welcome to Pictavo v") + kPictavoRunningVersion + "!");
    EXPECT_FALSE(frame->m_pauseScanButton->IsShown());

    // Labels and tooltips the window itself puts on the generated controls.
    struct Label {
        wxControl* control;
        const char* label;
        const char* tooltip;
    };
    const Label labels[] = {
        {frame->m_calculateImagesFromDurationButton, "Calculate Images from Duration",
         "Calculate how many images are needed based on the specified video duration"},
        {frame->m_calculateDurationFromImagesButton, "Calculate Duration from Images",
         "Calculate the video duration based on the number of images"},
    };
    for (const Label& l : labels) {
        ASSERT_NE(l.control, nullptr);
        EXPECT_EQ(l.control->GetLabel(), l.label);
        ASSERT_NE(l.control->GetToolTip(), nullptr);
        EXPECT_EQ(l.control->GetToolTip()->GetTip(), l.tooltip);
    }

    // The preview sits in its scrolled panel.
    ASSERT_NE(frame->Parts().Image().PreviewPanel(), nullptr);
    EXPECT_EQ(frame->m_imagePreview->GetParent(), frame->Parts().Image().PreviewPanel());
    // The transition duration control got its range.
    EXPECT_DOUBLE_EQ(frame->m_transitionDurationSpin->GetMin(), 0.5);
    EXPECT_DOUBLE_EQ(frame->m_transitionDurationSpin->GetMax(), 4.0);
    // No sound card here: starting the window asked nobody anything.
    for (const std::string& line : pictavo_test::TakeLoggedMessages())
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    Dispose(frame);
}

TEST_F(MainWindowTest, FirstStartWritesSettingsAndTheNextStartReadsThem)
{
    pictavo_test::RemoveMainSettingsFile();
    PictavoBaseFrame* first = Open();
    ASSERT_TRUE(fs::exists(MainSettingsPath()));
    json doc = json::parse(pictavo_test::ReadFile(MainSettingsPath()));
    EXPECT_EQ(doc["triviaBgPercent"], 50); // the spin control's first value
    EXPECT_EQ(doc["exportEDL"], true);
    EXPECT_EQ(doc["edlMarkerColor"], "Blue");
    EXPECT_EQ(doc["font"], "Arial");
    EXPECT_EQ(doc["databaseFolder"], DocumentsStartSettings().databaseFolder);
    Dispose(first);

    doc["triviaBgPercent"] = 80;
    doc["audioVolume"] = 1.5;
    doc["edlMarkerColor"] = "  purple ";
    doc["exportEDL"] = false;
    doc["hasAudioTrash"] = true;
    doc["fontSize"] = 12;
    pictavo_test::WriteFile(MainSettingsPath(), doc.dump(4));

    // Values out of their range are held to it (or take their default) and named in one box.
    PictavoBaseFrame* second = nullptr;
    pictavo_test::SeenMessageBox unusable;
    wxTEST_DIALOG(second = Open(), pictavo_test::ExpectMessageBox(&unusable));
    EXPECT_NE(unusable.message.find("  - audioVolume (out of range)\n"), std::string::npos)
        << unusable.message;
    EXPECT_NE(unusable.message.find("  - triviaBgPercent (out of range)\n"), std::string::npos);
    EXPECT_EQ(unusable.message.find("edlMarkerColor"), std::string::npos); // a name that only needs trimming
    EXPECT_EQ(second->m_triviaBgPercentSpin->GetValue(), 50);
    EXPECT_EQ(second->Parts().Prefs().triviaBgPercent, 50);
    EXPECT_DOUBLE_EQ(second->Parts().Prefs().audioVolume, 0.8);
    EXPECT_EQ(second->m_markerColorChoice->GetStringSelection(), "Purple");
    EXPECT_EQ(MarkerColorToken(second->m_markerColorChoice), "ResolveColorPurple");
    EXPECT_EQ(MarkerColorToken(nullptr), "ResolveColorBlue");
    EXPECT_FALSE(second->m_exportEdlCheck->GetValue());
    EXPECT_EQ(second->Parts().Prefs().fontSize, 12);
    EXPECT_EQ(second->m_emptyAudioTrashButton->GetBackgroundColour(), wxColour(255, 255, 0));
    Dispose(second);
}

TEST_F(MainWindowTest, DamagedSettingsFileIsReportedAndDefaultsUsed)
{
    // A file that holds no settings object is kept aside, like one that does not parse.
    pictavo_test::WriteFile(MainSettingsPath(), R"(["not", "an", "object"])");
    PictavoBaseFrame* frame = nullptr;
    wxTEST_DIALOG(frame = Open(),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("unreadable settings box"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(fs::is_directory(frame->Parts().Prefs().triviaBaseFolder + "/Trivia/Images/BG"));
    EXPECT_EQ(pictavo_test::ReadFile(MainSettingsPath() + ".corrupt"), R"(["not", "an", "object"])");
    EXPECT_TRUE(frame->IsShown());
    Dispose(frame);
    fs::remove(MainSettingsPath() + ".corrupt");

    // A file that does not parse counts as absent: it is kept aside, the user is told once
    // and the defaults replace it.
    pictavo_test::WriteFile(MainSettingsPath(), "{broken");
    wxTEST_DIALOG(frame = Open(),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("unreadable settings box"));
    EXPECT_TRUE(json::parse(pictavo_test::ReadFile(MainSettingsPath())).is_object());
    EXPECT_EQ(pictavo_test::ReadFile(MainSettingsPath() + ".corrupt"), "{broken");
    Dispose(frame);
}

TEST_F(MainWindowTest, DamagedUsedSongsAndGenreFilesAreKeptAsideAndReportedOnce)
{
    const std::string used = UsedSongsFilePath();
    const std::string genres = UserGenresFilePath();
    pictavo_test::WriteFile(used, R"({"audio_source_root":"","songs":[{"display":"a","key":"id:1"})");
    pictavo_test::WriteFile(genres, R"({"genres":["Chill","Du)");
    pictavo_test::SeenMessageBox genreBox, usedBox;
    PictavoBaseFrame* frame = nullptr;
    wxTEST_DIALOG(frame = Open(), pictavo_test::ExpectMessageBox(&genreBox),
                  pictavo_test::ExpectMessageBox(&usedBox));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(genreBox.message.rfind(
                  "user_genres.json could not be read. It was kept as\n" + genres + ".corrupt", 0),
              0u)
        << genreBox.message;
    EXPECT_EQ(
        usedBox.message.rfind("used_songs.json could not be read. It was kept as\n" + used + ".corrupt", 0),
        0u)
        << usedBox.message;
    EXPECT_TRUE(fs::exists(genres + ".corrupt"));
    EXPECT_TRUE(fs::exists(used + ".corrupt"));

    // Saving and loading again neither touches the kept copies nor asks a second time.
    frame->Parts().Audio().UsedSongs().SaveUsedSongs();
    frame->Parts().Audio().UsedSongs().SaveUserGenres();
    {
        CountingDialogHook boxes;
        frame->Parts().Audio().UsedSongs().LoadUserGenres();
        frame->Parts().Audio().UsedSongs().LoadUsedSongs();
        EXPECT_EQ(boxes.shown, 0);
    }
    EXPECT_EQ(pictavo_test::ReadFile(genres + ".corrupt"), R"({"genres":["Chill","Du)");
    EXPECT_FALSE(fs::exists(genres + ".corrupt.2"));
    EXPECT_FALSE(fs::exists(used + ".corrupt.2"));
    Dispose(frame);
}

TEST_F(MainWindowTest, StatusBarFieldsFollowTheClientWidth)
{
    PictavoBaseFrame* frame = Open();
    // The field rule covers client widths below the window's own minimum too.
    frame->SetMinSize(wxDefaultSize);
    struct Case {
        int width, first, second, third;
    };
    const Case cases[] = {
        {1000, 580, 220, 200}, {500, 350, 120, 60}, {1400, 812, 308, 280}, {700, 406, 154, 140}};
    for (const Case& c : cases) {
        frame->SetClientSize(c.width, 600);
        PumpUntil([&] { return frame->GetClientSize().GetWidth() == c.width; }, 1000);
        ASSERT_EQ(frame->GetClientSize().GetWidth(), c.width);
        frame->Sizing().LayoutStatusBarFields();
        wxStatusBar* bar = frame->GetStatusBar();
        EXPECT_EQ(bar->GetStatusWidth(0), c.first) << c.width;
        EXPECT_EQ(bar->GetStatusWidth(1), c.second) << c.width;
        EXPECT_EQ(bar->GetStatusWidth(2), c.third) << c.width;
    }
    Dispose(frame);
}

TEST_F(MainWindowTest, BusyStateSwitchesTheImageSideControls)
{
    PictavoBaseFrame* frame = Open();
    wxWindow* disabledWhileBusy[] = {
        frame->m_startScanButton,          frame->m_databaseChoice,         frame->m_imageTree,
        frame->m_defaultImageDurationSpin, frame->m_randomSingleSongButton, frame->m_addNewDatabaseButton,
        frame->m_videoSecondsSpin};
    wxWindow* untouched[] = {frame->m_batchUpdateLibrariesButton, frame->m_folderSearchText,
                             frame->m_scanMusicButton};
    for (bool busy : {true, false}) {
        frame->SetControlsBusy(busy);
        for (wxWindow* w : disabledWhileBusy) EXPECT_EQ(w->IsEnabled(), !busy) << w->GetName();
        for (wxWindow* w : untouched) EXPECT_TRUE(w->IsEnabled()) << w->GetName();
        EXPECT_EQ(frame->m_cancelScanButton->IsEnabled(), busy);
        EXPECT_FALSE(frame->m_pauseScanButton->IsShown());
    }
    Dispose(frame);
}

TEST_F(MainWindowTest, CloseWithoutWorkersSavesAndDestroysAtOnce)
{
    PictavoBaseFrame* frame = Open();
    // The user sets the blank-background share; then the file goes missing behind the window.
    frame->m_triviaBgPercentSpin->SetValue(17);
    wxSpinEvent changed(wxEVT_SPINCTRL, frame->m_triviaBgPercentSpin->GetId());
    changed.SetEventObject(frame->m_triviaBgPercentSpin);
    changed.SetPosition(17);
    frame->m_triviaBgPercentSpin->ProcessWindowEvent(changed);
    fs::remove(MainSettingsPath());
    wxWeakRef<PictavoBaseFrame> ref(frame);
    frame->Close();
    EXPECT_TRUE(PumpUntil([&] { return !ref; }));
    EXPECT_EQ(json::parse(pictavo_test::ReadFile(MainSettingsPath()))["triviaBgPercent"], 17);
}

TEST_F(MainWindowTest, EveryEventRunsItsHandlerOnce)
{
    auto* frame = new CountingFrame;
    frame->BuildLatePages();
    frame->Show();
    PumpFor(50);
    frame->runs.clear();

    const struct {
        wxWindow* control;
        wxEventType type;
        const char* handler;
        bool byController; ///< a page controller's handler, counted by its route
    } events[] = {
        {frame->m_videoHoursSpin, wxEVT_TEXT, "OnVideoHoursText", true},
        {frame->m_videoHoursSpin, wxEVT_TEXT_ENTER, "OnVideoHoursTextEnter", true},
        {frame->m_videoMinutesSpin, wxEVT_TEXT, "OnVideoMinutesText", true},
        {frame->m_videoMinutesSpin, wxEVT_TEXT_ENTER, "OnVideoMinutesTextEnter", true},
        {frame->m_videoSecondsSpin, wxEVT_TEXT, "OnVideoSecondsText", true},
        {frame->m_videoSecondsSpin, wxEVT_TEXT_ENTER, "OnVideoSecondsTextEnter", true},
    };
    const auto runsOf = [&](const char* handler, bool byController) {
        if (!byController) return frame->runs[handler];
        int routeRuns = 0;
        for (const EventRoutes::Route* r : frame->eventRoutes.All())
            if (r->handler == handler) routeRuns += r->runs;
        return routeRuns;
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.handler);
        wxCommandEvent event(e.type, e.control->GetId());
        event.SetEventObject(e.control);
        const int before = runsOf(e.handler, e.byController);
        e.control->ProcessWindowEvent(event);
        EXPECT_EQ(runsOf(e.handler, e.byController) - before, 1);
    }
    // The page controllers' handlers run through their routes, which count the runs: the
    // Settings page's transition spin and the image page's folder search Enter.
    const auto routeRuns = [frame](const std::string& handler) {
        int runs = 0;
        for (const EventRoutes::Route* r : frame->eventRoutes.All())
            if (r->handler == handler) runs += r->runs;
        return runs;
    };
    frame->eventRoutes.ResetRuns();
    wxSpinDoubleEvent transition(wxEVT_SPINCTRLDOUBLE, frame->m_transitionDurationSpin->GetId(), 1.5);
    transition.SetEventObject(frame->m_transitionDurationSpin);
    frame->m_transitionDurationSpin->ProcessWindowEvent(transition);
    EXPECT_EQ(routeRuns("OnTransitionDurationChanged"), 1);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, frame->m_folderSearchText->GetId());
    enter.SetEventObject(frame->m_folderSearchText);
    frame->m_folderSearchText->ProcessWindowEvent(enter);
    EXPECT_EQ(routeRuns("OnFolderSearchEnter"), 1);
    EXPECT_DOUBLE_EQ(frame->Parts().Prefs().transitionDurationSecondsSetting, 1.5);

    // A close that proceeds runs the close procedure once, and the window goes.
    wxWeakRef<PictavoBaseFrame> ref(frame);
    frame->Close();
    EXPECT_EQ(frame->runs["OnClose"], 1);
    EXPECT_TRUE(PumpUntil([&] { return !ref; }));
}

TEST_F(MainWindowTest, CloseWaitsForEveryWorkerBeforeDestroyingTheWindow)
{
    PictavoBaseFrame* frame = Open();
    auto* scan = new TestWorker(frame, kRegisteredTask);
    // A registered worker that does not look at the deletion request: the window must still wait.
    auto* slides = new TestWorker(frame, kRegisteredTask, false);
    ASSERT_EQ(scan->Run(), wxTHREAD_NO_ERROR);
    ASSERT_EQ(slides->Run(), wxTHREAD_NO_ERROR);
    frame->Parts().Workers().TrackWorker(kRegisteredTask, scan);
    frame->Parts().Workers().TrackWorker(kRegisteredTask, slides);
    std::atomic<bool>& slidesEnded = slides->ended;
    std::atomic<bool>& scanEnded = scan->ended;
    // An image delete that does not look at its control either: waited for as well.
    std::atomic<bool> removerEnded{false};
    ASSERT_TRUE(frame->Parts().Jobs().imageDelete.Start(
        [&removerEnded](JobControl&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            removerEnded = true;
            return TrashOutcome();
        },
        [](std::optional<TrashOutcome>) {}, nullptr));

    wxWeakRef<PictavoBaseFrame> ref(frame);
    frame->Close(); // a registered worker asks nothing
    ASSERT_TRUE(ref);
    EXPECT_TRUE(frame->ShuttingDown());
    EXPECT_FALSE(frame->IsShown());
    ASSERT_NE(frame->ShutdownProgress(), nullptr);
    // The flags are read before the window can be gone; both workers ended while it waited.
    EXPECT_TRUE(scanEnded);
    EXPECT_TRUE(slidesEnded);
    frame->Close(); // a second request is vetoed
    EXPECT_TRUE(PumpUntil([&] { return !ref; }));
    // The window went only after the job's thread had ended (it is joined before).
    EXPECT_TRUE(removerEnded);
}

TEST_F(MainWindowTest, CloseDuringImageScanAsksAndNoKeepsTheWindow)
{
    PictavoBaseFrame* frame = Open();
    auto* scan = new TestWorker(frame, WorkerTaskCode::ImageScan);
    ASSERT_EQ(scan->Run(), wxTHREAD_NO_ERROR);
    frame->Parts().Workers().imageScanThread = scan;
    wxWeakRef<PictavoBaseFrame> ref(frame);

    wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxID_NO).Describe("Exit Confirmation"));
    PumpFor(50);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(frame->ShuttingDown());
    EXPECT_TRUE(scan->IsRunning());

    wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxID_YES).Describe("Exit Confirmation"));
    EXPECT_TRUE(frame->Parts().Scan().Session().CancelOnExit());
    EXPECT_TRUE(PumpUntil([&] { return !ref; }));
}

TEST_F(MainWindowTest, AudioDevicesOpenQuietlyOrFailQuietlyWithoutASoundCard)
{
    LoggerUtils::Init(docs.file("logs"));
    const std::string appLog = docs.file("logs/app.log");
    const std::string noDevice = "WARNING: No audio output device opened; playback is unavailable: ";
    CountingDialogHook boxes;

    PictavoBaseFrame* frame = Open();
    ASSERT_NE(frame->Parts().Playback().DeviceManager(), nullptr);
    // The combo lists every output device found, as "type | device".
    const auto& devices = frame->Parts().Playback().Devices();
    ASSERT_EQ(frame->m_audioDeviceCombo->GetCount(), devices.size());
    for (unsigned i = 0; i < devices.size(); ++i)
        EXPECT_EQ(frame->m_audioDeviceCombo->GetString(i).utf8_string(),
                  devices[i].first + " | " + devices[i].second);
    const bool opened = audio_output::HasOpenDevice(*frame->Parts().Playback().DeviceManager());
    if (!opened) {
        // This machine: no sound card. One line in app.log, nothing for the user.
        EXPECT_NE(pictavo_test::ReadFile(appLog).find(noDevice), std::string::npos);
        for (const std::string& line : pictavo_test::TakeLoggedMessages())
            EXPECT_EQ(line.find("audio"), std::string::npos) << line;
    }
    EXPECT_EQ(boxes.shown, 0);
    // The window is usable: status bar, pages and buttons answer.
    EXPECT_TRUE(frame->IsEnabled());
    frame->SetStatusText("ready", 0);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "ready");
    frame->m_notebook->SetSelection(1);
    EXPECT_EQ(frame->m_notebook->GetSelection(), 1);
    EXPECT_TRUE(frame->m_checkForUpdateButton->IsEnabled());
    Dispose(frame);

    // A saved device that is not there: the status bar says why, the saved choice
    // is kept (not replaced by another device), and still no box.
    json saved = json::parse(pictavo_test::ReadFile(MainSettingsPath()));
    saved["audioDeviceType"] = "ALSA";
    saved["audioDeviceName"] = "Missing Card 7";
    std::ofstream(MainSettingsPath(), std::ios::trunc) << saved.dump(4);
    std::ofstream(appLog, std::ios::trunc).close();

    // The reason is in the status bar once every page is built; the first fill of the song
    // list, queued for after construction, writes its own status line over it.
    frame = new PictavoBaseFrame(nullptr);
    frame->BuildLatePages();
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText(0).StartsWith("Audio device error: "))
        << frame->GetStatusBar()->GetStatusText(0);
    frame->Show();
    PumpFor(50);
    EXPECT_EQ(frame->Parts().Prefs().audioDeviceType, "ALSA");
    EXPECT_EQ(frame->Parts().Prefs().audioDeviceName, "Missing Card 7");
    EXPECT_FALSE(audio_output::HasOpenDevice(*frame->Parts().Playback().DeviceManager()));
    EXPECT_NE(pictavo_test::ReadFile(appLog).find(noDevice), std::string::npos);
    EXPECT_EQ(boxes.shown, 0);
    Dispose(frame);
    const json after = json::parse(pictavo_test::ReadFile(MainSettingsPath()));
    EXPECT_EQ(after["audioDeviceName"], "Missing Card 7");
    LoggerUtils::Init("");
}

} // namespace
