// How long the window's event loop goes unanswered, as a user feels it, while an operation
// of the real main window goes on, each started as the user starts it (a click, a menu
// command, a key). Two watches run during each step: a 10 ms timer on the loop, whose
// largest gap between two ticks is "longest_stall_ms", and, from outside, the window
// manager's ping sent by a second client of the X server every 10 ms (WmPing.h), whose
// longest answer is "wm_ping_ms". Cases: the tree rebuild that ends a 100,000-picture scan,
// Reload Library, Select All / Deselect All Folders on that tree, a 60-minute Random Slide
// Show inside its progress dialog, a whole Start Scan of 100,000 real pictures, the building
// of the pages a start leaves until its window has opened (with no songs, and until 20,000
// songs are listed), choosing each page's tab, and with 20,000 songs: the song list's view
// buttons and sort, the end of Scan Music, a genre given to a song, a song moved to the
// trash, and the first search key after a show. With PICTAVO_BENCH_A11Y=1 the run has the
// accessibility bridge on and a screen reader reading the window (ScreenReader.h); it then
// also reports what the reader heard and read ("reader_events", "reader_reads"). Needs a
// display.
#include "BenchSupport.h"
#include "BenchToolkit.h"
#include "SongLibrary.h"
#include "audio/AvailableAudioMenu.h"
#include "core/DatabaseMap.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "export/LibraryNameLookup.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"
#include "show/ShowProject.h"
#include "support/ImageFixtures.h"
#include "support/ModalAnswers.h"
#include "support/SongFiles.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>

// The X headers last: they define macros (None, Status, Bool) other headers use as names.
#include "WmPing.h"
#include <gdk/gdkx.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pictavo_bench::kLibraryRoot;
using pictavo_bench::ScreenReaderRun;

/// The X window of the newest shown top-level window: the one the user is looking at.
unsigned long UsersWindow()
{
    for (auto* node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        wxWindow* window = node->GetData();
        if (!window->IsShown()) continue;
        GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
        if (gdk && GDK_IS_X11_WINDOW(gdk)) return gdk_x11_window_get_xid(gdk);
    }
    return 0;
}

/// What is seen from outside the program during the measured steps of a case: the longest
/// answer to the window manager's ping, and what a screen reader heard and read.
struct OutsideFigures {
    double longestPingMs = 0;
    std::uint64_t readerEvents = 0;
    std::uint64_t readerReads = 0;
};

OutsideFigures& Outside()
{
    static OutsideFigures figures;
    return figures;
}

/// Watches from outside while it lives: pings the user's window and counts the reader.
class OutsideWatch {
public:
    OutsideWatch()
    {
        pictavo_bench::WmPing::Get().Begin(UsersWindow());
        if (const ScreenReaderRun* reader = ScreenReaderRun::Active()) {
            events_ = reader->Events();
            reads_ = reader->Reads();
        }
    }
    ~OutsideWatch()
    {
        OutsideFigures& figures = Outside();
        figures.longestPingMs = std::max(figures.longestPingMs, pictavo_bench::WmPing::Get().End());
        if (const ScreenReaderRun* reader = ScreenReaderRun::Active()) {
            figures.readerEvents += reader->Events() - events_;
            figures.readerReads += reader->Reads() - reads_;
        }
    }
    OutsideWatch(const OutsideWatch&) = delete;
    OutsideWatch& operator=(const OutsideWatch&) = delete;

private:
    std::uint64_t events_ = 0;
    std::uint64_t reads_ = 0;
};

/// With a screen reader listening, runs the window's loop until the reader has asked
/// nothing for 200 ms (30 s at most): a step starts as the user's next command would,
/// once the reader has read out the last one. Without one it returns at once.
void LetTheReaderFinish()
{
    const ScreenReaderRun* reader = ScreenReaderRun::Active();
    if (!reader) return;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(30);
    std::uint64_t seen = reader->Reads() + reader->Events();
    for (Clock::time_point quietSince = Clock::now();
         Clock::now() - quietSince < std::chrono::milliseconds(200) && Clock::now() < giveUp;) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
        const std::uint64_t now = reader->Reads() + reader->Events();
        if (now != seen) {
            seen = now;
            quietSince = Clock::now();
        }
    }
}

/// A 10 ms timer on the loop that keeps the largest gap between its ticks, and ends the
/// loop once the operation has finished and the loop has answered a few ticks in a row.
/// Gaps that end while during() holds are also kept apart, and so is the gap at whose end
/// finished() first held: the one in which the operation's last part ran. The window is
/// watched from outside for as long as the probe lives.
class StallProbe : public wxTimer {
public:
    StallProbe(wxEventLoopBase& loop, std::function<bool()> finished, std::function<bool()> during = {},
               std::chrono::seconds limit = std::chrono::seconds(120))
        : loop_(loop), finished_(std::move(finished)), during_(std::move(during)), limit_(limit),
          last_(Clock::now())
    {
    }
    void Notify() override
    {
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
        longestMs_ = std::max(longestMs_, gap);
        if (during_ && during_()) longestDuringMs_ = std::max(longestDuringMs_, gap);
        last_ = now;
        if (finished_()) {
            if (quietTicks_ == 0 && finishingMs_ < 0) finishingMs_ = gap;
            if (++quietTicks_ >= 5) loop_.Exit();
        } else {
            quietTicks_ = 0;
        }
        if (now - started_ > limit_) loop_.Exit(); // never hang the suite
    }
    double LongestMs() const { return longestMs_; }
    double LongestDuringMs() const { return longestDuringMs_; }
    double FinishingMs() const { return std::max(0.0, finishingMs_); }

private:
    OutsideWatch outside_;
    wxEventLoopBase& loop_;
    std::function<bool()> finished_;
    std::function<bool()> during_;
    std::chrono::seconds limit_;
    Clock::time_point last_;
    Clock::time_point started_ = Clock::now();
    double longestMs_ = 0;
    double longestDuringMs_ = 0;
    double finishingMs_ = -1;
    int quietTicks_ = 0;
};

/// Runs start on the window's loop and gives the longest stall until finished() holds;
/// finishing, when given, keeps the largest stall in which finished() came to hold.
double LongestStallMs(const std::function<void()>& start, const std::function<bool()>& finished,
                      std::chrono::seconds limit = std::chrono::seconds(120), double* finishing = nullptr)
{
    LetTheReaderFinish();
    wxGUIEventLoop loop;
    StallProbe probe(loop, finished, {}, limit);
    probe.Start(10);
    wxTheApp->CallAfter(start);
    loop.Run();
    probe.Stop();
    if (finishing) *finishing = std::max(*finishing, probe.FinishingMs());
    return probe.LongestMs();
}

/// The longest stall from running step, an operation that is over when it returns, until the
/// loop has been answering again a moment.
double StallOfStep(const std::function<void()>& step)
{
    bool done = false;
    return LongestStallMs(
        [&] {
            step();
            done = true;
        },
        [&] { return done; });
}

/// Delivers to control the command event a click on it sends (value: the choice or
/// selection it now shows), through the control's own handlers up to the window's table,
/// as the toolkit does.
void Click(wxWindow* control, wxEventType type = wxEVT_BUTTON, int value = 0)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->ProcessWindowEvent(event);
}

/// Delivers a menu command to the window, as its context menu does when an item is chosen.
void Command(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

/// 100,000 small JPEG files in 1,000 folders of 100, made once and kept between runs: each
/// folder holds one encoded picture and 99 hard links to it. Gives the folder.
std::string ScanPictureFolder()
{
    const std::string root = "/tmp/pictavo-bench-scan100k/Pictures";
    const std::string marker = "/tmp/pictavo-bench-scan100k/complete";
    if (fs::exists(marker)) return root;
    std::error_code ec;
    fs::remove_all("/tmp/pictavo-bench-scan100k", ec);
    for (int f = 0; f < 1000; ++f) {
        char folder[64];
        std::snprintf(folder, sizeof folder, "/%04d/Event %02d", 2000 + f / 100, f % 100);
        const std::string dir = root + folder;
        const std::string first = dir + "/IMG_0000.JPG";
        pictavo_test::WriteImageFile(first, 64, 48, false, f);
        for (int i = 1; i < 100; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/IMG_%04d.JPG", i);
            fs::create_hard_link(first, dir + name);
        }
    }
    pictavo_bench::WriteBytes(marker, 1, 'x');
    return root;
}

/// Makes the library name the window's active one and shows its tree. The window's own
/// reach: the cases that change libraries go back to the 100,000-picture one through it.
void ShowLibrary(PictavoBaseFrame* frame, const std::string& name)
{
    frame->Parts().Image().SelectLibrary(name);
    frame->Parts().Image().PopulateImageTree(name);
}

/// The main window with a registered library of 100,000 pictures made active, built once.
struct StallWindow {
    PictavoBaseFrame* frame = nullptr;

    StallWindow()
    {
        pictavo_test::IsolateUserFolders();
        const std::string databaseFolder = pictavo_bench::UseHomeSettingsFolders().databaseFolder;
        DatabaseManager* db = DatabaseManager::getInstance();
        db->setDatabaseFolder(databaseFolder);
        db->setSourceFolderLookup([](const std::string&) { return kLibraryRoot; });
        nlohmann::json map = MakeFreshDatabaseMap(databaseFolder);
        map["Bench"] = {{"filename", "Bench.db"}, {"source_folder", kLibraryRoot}};
        SaveDatabaseMap(map);
        db->initImageDB("Bench");
        const std::vector<std::string> stored = pictavo_bench::MakeStoredPaths(kLibraryRoot, 100000);
        db->beginImageBulkInsertForCount(stored.size());
        for (const std::string& path : stored) {
            const std::size_t slash = path.rfind('/');
            db->bulkInsertImage("Bench", path, "c", path.substr(0, slash), path.substr(slash + 1), {1, 2, 3});
        }
        db->commitImageBulkInsert();

        frame = new PictavoBaseFrame(nullptr);
        frame->BuildLatePages(); // every page, as the tests and figures expect them
        frame->Show();
        frame->Parts().Image().InitializeDatabaseSelection();
        ShowLibrary(frame, "Bench");
        for (int i = 0; i < 5; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
    }
};

StallWindow* Window()
{
    static StallWindow* window =
        pictavo_bench::EnsureToolkit("mainloop_stall_bench") ? new StallWindow : nullptr;
    return window;
}

/// One case's run: skipped without a display; its steps' figures reported together.
class StallCase {
public:
    explicit StallCase(benchmark::State& state) : state_(state), window_(Window())
    {
        if (!window_) state.SkipWithError("no display");
        Outside() = {};
    }
    explicit operator bool() const { return window_ != nullptr; }
    PictavoBaseFrame* Frame() const { return window_->frame; }

    /// longest as "longest_stall_ms", beside what was seen from outside in the same steps.
    void Report(double longest)
    {
        const OutsideFigures& outside = Outside();
        state_.counters["longest_stall_ms"] = longest;
        state_.counters["wm_ping_ms"] = outside.longestPingMs;
        if (ScreenReaderRun::Active()) {
            state_.counters["reader_events"] = static_cast<double>(outside.readerEvents);
            state_.counters["reader_reads"] = static_cast<double>(outside.readerReads);
        }
    }

private:
    benchmark::State& state_;
    StallWindow* window_;
};

/// Runs the window's loop until ready() holds or limit has passed; gives ready().
bool PumpUntil(const std::function<bool()>& ready, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const Clock::time_point giveUp = Clock::now() + limit;
    while (!ready() && Clock::now() < giveUp) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(2);
    }
    return ready();
}

/// A fresh main window opened, drawn and left alone until its late pages are due; gives the
/// longest stall from the moment their build starts until finished(frame) holds.
double StallOfLateBuild(benchmark::State& state, const std::function<bool(PictavoBaseFrame*)>& finished)
{
    state.PauseTiming();
    auto* frame = new PictavoBaseFrame(nullptr);
    frame->Show();
    PumpUntil([frame] { return frame->LatePagesTimer().IsRunning(); }, std::chrono::seconds(2));
    frame->LatePagesTimer().Stop();
    state.ResumeTiming();
    const double longest =
        LongestStallMs([&] { frame->LatePagesTimer().StartOnce(1); }, [&] { return finished(frame); });
    if (!finished(frame)) state.SkipWithError("the window never got there");
    frame->Destroy();
    for (int i = 0; i < 5; ++i) wxYield();
    return longest;
}

/// The Audio Management and Settings pages, which a start builds after its window has opened
/// and been left alone a moment: from the moment that build starts until it has ended.
void BM_StallBuildingLatePages(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    double longest = 0;
    for (auto _ : state)
        longest = std::max(longest,
                           StallOfLateBuild(state, [](PictavoBaseFrame* f) { return f->LatePagesBuilt(); }));
    run.Report(longest);
}
BENCHMARK(BM_StallBuildingLatePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// 20,000 songs in five genres stored in the audio library for as long as it lives, their
/// paths under root; the other cases' window had no songs and is left so.
struct SongsStored {
    explicit SongsStored(const std::string& root = "/music")
    {
        DatabaseManager* db = DatabaseManager::getInstance();
        db->initAudioDB();
        path = db->getAudioDbPath();
        pictavo_bench::WriteSongLibrary(path, root);
    }
    ~SongsStored()
    {
        sqlite3* h = nullptr;
        sqlite3_open(path.c_str(), &h);
        sqlite3_exec(h, "DELETE FROM track_genres; DELETE FROM genres; DELETE FROM audio_files;", nullptr,
                     nullptr, nullptr);
        sqlite3_close(h);
    }
    SongsStored(const SongsStored&) = delete;
    SongsStored& operator=(const SongsStored&) = delete;
    std::string path;
};

bool ListsEverySong(PictavoBaseFrame* frame)
{
    return frame->LatePagesBuilt() && frame->Parts().Audio().Browser().RowCount() == pictavo_bench::kSongs;
}

/// A fresh main window with every page built, open until it is destroyed with this; ok()
/// once its song list shows all 20,000 songs stored (else the case is skipped).
class SongWindow {
public:
    explicit SongWindow(benchmark::State& state) : frame(new PictavoBaseFrame(nullptr))
    {
        frame->BuildLatePages();
        frame->Show();
        if (!PumpUntil([this] { return ListsEverySong(frame); })) state.SkipWithError("the songs were not listed");
    }
    ~SongWindow()
    {
        frame->Destroy();
        for (int i = 0; i < 5; ++i) wxYield();
    }
    SongWindow(const SongWindow&) = delete;
    SongWindow& operator=(const SongWindow&) = delete;
    bool ok() const { return ListsEverySong(frame); }
    unsigned Rows() const { return frame->m_availableAudioList->GetCount(); }
    std::string StatusText() const { return frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

    PictavoBaseFrame* const frame;
};

/// The same with 20,000 songs stored: until the song list shows them.
void BM_StallFirstSongList20k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    const SongsStored songs;
    double longest = 0;
    for (auto _ : state) longest = std::max(longest, StallOfLateBuild(state, ListsEverySong));
    run.Report(longest);
}
BENCHMARK(BM_StallFirstSongList20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// The longest stall of the steps, each a step of StallOfStep.
double LongestOfSteps(const std::vector<std::function<void()>>& steps)
{
    double longest = 0;
    for (const std::function<void()>& step : steps) longest = std::max(longest, StallOfStep(step));
    return longest;
}

/// With 20,000 songs listed, the Artists, Albums and Songs view buttons and the sort by
/// duration and back ("views_stall_ms"), then a genre chosen in the genre box and "All
/// Genres" again ("genre_stall_ms"), each as the user gives it, until the list shows it.
void BM_StallSongListControls20k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    const SongsStored songs;
    const SongWindow window(state);
    PictavoBaseFrame* frame = window.frame;
    const auto flipSort = [frame] {
        wxRadioBox* radio = frame->m_sortByRadio;
        radio->SetSelection(1 - radio->GetSelection());
        Click(radio, wxEVT_RADIOBOX, radio->GetSelection());
    };
    const auto choose = [frame](int item) {
        return [frame, item] {
            frame->m_genreCombo->SetSelection(item);
            Click(frame->m_genreCombo, wxEVT_COMBOBOX, item);
        };
    };
    const std::vector<std::function<void()>> clicks = {
        [frame] { Click(frame->m_artistsViewButton); }, [frame] { Click(frame->m_albumsViewButton); },
        [frame] { Click(frame->m_songsViewButton); },   flipSort,
        flipSort,
    };
    double views = 0, genre = 0;
    for (auto _ : state) {
        views = std::max(views, LongestOfSteps(clicks));
        genre = std::max(genre, LongestOfSteps({choose(1), choose(0)}));
    }
    run.Report(std::max(views, genre));
    state.counters["views_stall_ms"] = views;
    state.counters["genre_stall_ms"] = genre;
}
BENCHMARK(BM_StallSongListControls20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Scan Music clicked with 20,000 songs stored and listed, their files in the music folder,
/// and one new song put there each time, as after buying an album: from the click, through
/// the scan of the folder, until the window has handled its end (both boxes answered, the
/// new song listed). "click_stall_ms" is the click's own handling, "end_stall_ms" the
/// stall in which the window handled the scan's end.
void BM_StallMusicScanEnd20k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    const std::string music = pictavo_bench::SongFilesFolder();
    if (music.empty()) {
        state.SkipWithError("the song files could not be made");
        return;
    }
    const std::string added = music + "/Bench Added/New Album";
    std::error_code ec;
    fs::remove_all(fs::path(added).parent_path(), ec);
    const SongsStored songs(music);
    const SongWindow window(state);
    const std::string folderBefore = window.frame->Parts().Prefs().audioSourceFolder;
    window.frame->Parts().PrefsSession().SetAudioSourceFolder(music);
    fs::create_directories(added, ec);
    double longest = 0, click = 0, end = 0;
    int n = 0;
    for (auto _ : state) {
        pictavo_test::WriteSilentMp3(added + "/New Song " + std::to_string(++n) + ".mp3", 200);
        const unsigned before = window.Rows();
        const auto clickScanMusic = [&] {
            const Clock::time_point start = Clock::now();
            Click(window.frame->m_scanMusicButton);
            click = std::max(click, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        wxTEST_DIALOG(longest = std::max(longest, LongestStallMs(clickScanMusic,
                                                                 [&] { return window.Rows() == before + 1; },
                                                                 std::chrono::seconds(600), &end)),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Describe("scan started"),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Describe("scan finished"));
        if (window.Rows() != before + 1) state.SkipWithError("the new song was not listed");
    }
    window.frame->Parts().PrefsSession().SetAudioSourceFolder(folderBefore);
    fs::remove_all(fs::path(added).parent_path(), ec);
    run.Report(longest);
    state.counters["click_stall_ms"] = click;
    state.counters["end_stall_ms"] = end;
}
BENCHMARK(BM_StallMusicScanEnd20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Opens the song list's context menu as a right click does, without showing it: the menu
/// takes the genre names its items stand for when it opens. The window's own reach, until
/// the menu has a home outside it.
void OfferSongMenu(PictavoBaseFrame* frame)
{
    frame->Parts().Audio().BuildAvailableAudioMenu();
}

/// With 20,000 songs listed, one song selected and given a genre from the list's context
/// menu ("Ambient", its first genre), a different song each time: until the list shows
/// the library as it is now stored.
void BM_StallGenreEdit20k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    const SongsStored songs;
    const SongWindow window(state);
    PictavoBaseFrame* frame = window.frame;
    double longest = 0;
    int row = 0;
    for (auto _ : state) {
        frame->m_availableAudioList->SetSelection(row += 101);
        OfferSongMenu(frame);
        longest = std::max(longest, StallOfStep([frame] { Command(frame, kMenuFirstGenre); }));
        if (window.StatusText().rfind("Assigned genre", 0) != 0) state.SkipWithError("no genre was assigned");
    }
    run.Report(longest);
}
BENCHMARK(BM_StallGenreEdit20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// With 20,000 songs listed, one song selected and moved to the audio trash with the list's
/// context menu: from the command, through the worker, until the window has handled its end
/// (box answered, the song gone from the list); "end_stall_ms" is the stall of that end.
void BM_StallTrashOneSong20k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    const SongsStored songs;
    const SongWindow window(state);
    PictavoBaseFrame* frame = window.frame;
    double longest = 0, end = 0;
    int row = 0;
    for (auto _ : state) {
        frame->m_availableAudioList->SetSelection(row += 101);
        OfferSongMenu(frame);
        const unsigned before = window.Rows();
        wxTEST_DIALOG(longest = std::max(longest, LongestStallMs([frame] { Command(frame, kMenuDeleteSelected); },
                                                                 [&] { return window.Rows() == before - 1; },
                                                                 std::chrono::seconds(120), &end)),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Describe("delete finished"));
        if (window.Rows() != before - 1) state.SkipWithError("the song did not leave the list");
    }
    run.Report(longest);
    state.counters["end_stall_ms"] = end;
}
BENCHMARK(BM_StallTrashOneSong20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// 30 small pictures in two folders, registered as the library "ShowPictures" for the
/// shows of a case; made once.
void RegisterShowPictures()
{
    static bool made = false;
    if (made) return;
    const std::string root = "/tmp/pictavo-bench-showpictures";
    std::error_code ec;
    fs::remove_all(root, ec);
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setSourceFolderLookup([root](const std::string& name) { return name == "ShowPictures" ? root : kLibraryRoot; });
    nlohmann::json map;
    LoadDatabaseMap(map, db->getDatabaseFolder());
    map["ShowPictures"] = {{"filename", "ShowPictures.db"}, {"source_folder", root}};
    SaveDatabaseMap(map);
    db->ensureImageDB("ShowPictures");
    for (int i = 0; i < 30; ++i) {
        const std::string folder = root + (i < 15 ? "/Spring" : "/Summer");
        const std::string file = "IMG_" + std::to_string(i) + ".jpg";
        pictavo_test::WriteImageFile(folder + "/" + file, 64, 48, false, i);
        db->bulkInsertImageInto("ShowPictures", "ShowPictures", folder + "/" + file, "c", folder, file, {1, 2, 3});
    }
    made = true;
}

/// With 20,000 songs listed (their files on disk) and Unique Songs on: a five-minute Random
/// Slide Show built from two folders of the image page's tree, its name typed and its box
/// answered, then the Audio Management tab chosen and the first key typed into the search
/// box through the X server, as the keyboard gives it: from that key until the list shows
/// what it finds. The show marks its songs used, which the list shows from the next
/// refill on.
void BM_StallFirstSearchKeyAfterShow20k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    const std::string music = pictavo_bench::SongFilesFolder();
    if (music.empty()) {
        state.SkipWithError("the song files could not be made");
        return;
    }
    RegisterShowPictures();
    const SongsStored songs(music);
    const SongWindow window(state);
    PictavoBaseFrame* frame = window.frame;
    frame->SetSize(1200, 900);
    frame->Raise();
    // The settings a show is built with, as a user who chose them has them.
    frame->Parts().PrefsSession().SetUniqueSongs(true);
    frame->Parts().PrefsSession().SetTransitionMode(0);
    frame->Parts().PrefsSession().SetDefaultImageDuration(12);
    // The library is chosen in its selector, both folders in the tree.
    frame->m_databaseChoice->SetStringSelection("ShowPictures");
    Click(frame->m_databaseChoice, wxEVT_CHOICE, frame->m_databaseChoice->GetSelection());
    wxTreeCtrl* tree = frame->m_imageTree;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId folder = tree->GetFirstChild(tree->GetRootItem(), cookie); folder.IsOk();
         folder = tree->GetNextChild(tree->GetRootItem(), cookie))
        tree->SelectItem(folder, true);
    wxTextCtrl* search = frame->m_audioSearchText;
    wxUIActionSimulator keyboard;
    double longest = 0;
    int n = 0;
    for (auto _ : state) {
        frame->m_notebook->SetSelection(0);
        frame->m_videoHoursSpin->SetValue(0);
        frame->m_videoMinutesSpin->SetValue(5);
        frame->m_videoSecondsSpin->SetValue(0);
        wxTEST_DIALOG(Click(frame->m_randomSlideShowButton),
                      pictavo_test::ExpectTextEntry("Bench Show " + std::to_string(++n)),
                      wxExpectModal<wxMessageDialog>(wxID_OK).Describe("show created"));
        if (window.StatusText() != "Random Slide Show complete.") {
            state.SkipWithError(("the show was not built: " + window.StatusText()).c_str());
            break;
        }
        frame->m_notebook->SetSelection(1);
        // Keys go where the pointer is when no window manager gives the focus.
        keyboard.MouseMove(search->GetScreenRect().GetPosition() + wxPoint(5, 5));
        search->SetFocus();
        PumpUntil([search] { return search->HasFocus(); }, std::chrono::seconds(1));
        longest = std::max(longest, LongestStallMs([&] { keyboard.Char('l'); },
                                                   [search] { return search->GetValue() == "l"; }));
        if (search->GetValue() != "l") state.SkipWithError("the key did not reach the search box");
        Click(frame->m_clearAudioSearchButton);
    }
    ShowLibrary(run.Frame(), "Bench");
    run.Report(longest);
}
BENCHMARK(BM_StallFirstSearchKeyAfterShow20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Choosing the Audio Management, Settings and Image Management tabs in turn, each until the
/// page is drawn and placed: "audio_stall_ms", "settings_stall_ms" and "image_stall_ms".
void BM_StallSwitchingPages(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    wxNotebook* const book = run.Frame()->m_notebook;
    double longest[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int page : {1, 2, 0})
            longest[page] = std::max(longest[page], StallOfStep([&] { book->SetSelection(page); }));
    }
    run.Report(*std::max_element(std::begin(longest), std::end(longest)));
    state.counters["image_stall_ms"] = longest[0];
    state.counters["audio_stall_ms"] = longest[1];
    state.counters["settings_stall_ms"] = longest[2];
}
BENCHMARK(BM_StallSwitchingPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// The tree rebuild a finished 100,000-picture scan makes, until the tree is complete.
void BM_StallScanCompletionTree100k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    PictavoBaseFrame* frame = run.Frame();
    double longest = 0;
    for (auto _ : state) {
        bool done = false;
        longest = std::max(longest, LongestStallMs(
                                        [&] {
                                            frame->Parts().Image().RebuildImageTreeAfterScan("Bench");
                                            done = true;
                                        },
                                        [&] { return done && !frame->Parts().Image().ImageTreeRebuilding(); }));
        if (frame->m_imageTree->GetCount() < 100000) state.SkipWithError("tree incomplete");
    }
    run.Report(longest);
}
BENCHMARK(BM_StallScanCompletionTree100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Reload Library clicked on the 100,000-picture library, until its box is answered.
void BM_StallReloadLibrary100k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    PictavoBaseFrame* frame = run.Frame();
    double longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, StallOfStep([frame] {
                               wxTEST_DIALOG(Click(frame->m_reloadLibraryButton),
                                             wxExpectModal<wxMessageDialog>(wxID_OK).Describe("reloaded"));
                           }));
        if (frame->m_imageTree->GetCount() < 100000) state.SkipWithError("tree incomplete");
    }
    run.Report(longest);
}
BENCHMARK(BM_StallReloadLibrary100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Select All Folders and then Deselect All Folders on the 100,000-picture tree, clicked.
void BM_StallSelectDeselectAllFolders100k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    PictavoBaseFrame* frame = run.Frame();
    double selectMs = 0, deselectMs = 0;
    const auto click = [frame] {
        wxTEST_DIALOG(Click(frame->m_selectAllFoldersButton), wxExpectModal<wxMessageDialog>(wxID_OK));
    };
    for (auto _ : state) {
        frame->m_imageTree->UnselectAll();
        selectMs = std::max(selectMs, StallOfStep(click));
        deselectMs = std::max(deselectMs, StallOfStep(click));
    }
    run.Report(std::max(selectMs, deselectMs));
    state.counters["select_stall_ms"] = selectMs;
    state.counters["deselect_stall_ms"] = deselectMs;
}
BENCHMARK(BM_StallSelectDeselectAllFolders100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// A Random Slide Show of 60 minutes (20 songs of 3 minutes, 300 pictures of 60 KB, 12-second
/// slides) inside its progress dialog on the window.
void BM_StallRandomSlideShow60Minutes(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    pictavo_test::TempDir dir;
    const RandomShowRequest base = pictavo_bench::BenchRandomShow(dir.path(), 300, 20, 60 * 60);
    std::mt19937 generator(5);
    double longest = 0;
    for (auto _ : state) {
        bool built = false;
        longest = std::max(longest, StallOfStep([&] {
                               ShowProgressPump pump(run.Frame(), "Random Slide Show", "Preparing...");
                               RandomShowRequest request = base;
                               request.build.progress = pump.Callback();
                               const RandomShowResult r = RunRandomSlideShow(std::move(request), generator);
                               built = r.build.status == ShowBuildStatus::Built;
                           }));
        if (!built) state.SkipWithError("the show was not built");
    }
    run.Report(longest);
    SetLibraryRowsLoader(nullptr);
}
BENCHMARK(BM_StallRandomSlideShow60Minutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Start Scan pressed on a library of 100,000 new pictures, from the counting pass through
/// the import until the window has handled the completion (box answered, tree rebuilt).
/// "scanning_stall_ms" is the longest stall that ended while the scan was running.
void BM_StallDuringImageScan100k(benchmark::State& state)
{
    StallCase run(state);
    if (!run) return;
    PictavoBaseFrame* frame = run.Frame();
    const std::string pictures = ScanPictureFolder();
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setSourceFolderLookup(
        [pictures](const std::string& name) { return name == "Scan100k" ? pictures : kLibraryRoot; });
    nlohmann::json map;
    LoadDatabaseMap(map, frame->Parts().Prefs().databaseFolder);
    map["Scan100k"] = {{"filename", "Scan100k.db"}, {"source_folder", pictures}};
    SaveDatabaseMap(map);
    db->initImageDB("Scan100k");
    frame->Parts().Image().SelectLibrary("Scan100k");

    double longest = 0, scanning = 0;
    for (auto _ : state) {
        LetTheReaderFinish();
        wxGUIEventLoop loop;
        bool clicked = false;
        StallProbe probe(
            loop,
            [frame, &clicked] {
                return clicked && !frame->Parts().Scan().Session().Active() && !frame->Parts().Workers().imageScanThread &&
                       !frame->Parts().Image().ImageTreeRebuilding();
            },
            [frame] { return frame->Parts().Scan().Session().Active(); }, std::chrono::seconds(600));
        probe.Start(10);
        wxTheApp->CallAfter([frame, &clicked] {
            Click(frame->m_startScanButton);
            clicked = true; // its counting pass runs the loop before the scan is marked active
        });
        wxTEST_DIALOG(loop.Run(), wxExpectModal<wxMessageDialog>(wxID_OK));
        probe.Stop();
        longest = std::max(longest, probe.LongestMs());
        scanning = std::max(scanning, probe.LongestDuringMs());
        if (db->countActiveImagesOf("Scan100k") != 100000)
            state.SkipWithError("the scan did not store every picture");
    }
    run.Report(longest);
    state.counters["scanning_stall_ms"] = scanning;
    ShowLibrary(frame, "Bench");
}
BENCHMARK(BM_StallDuringImageScan100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
