// How long the window's event loop goes unanswered, as a user feels it: a 10 ms timer runs on
// the loop while an operation of the real main window goes on, and the largest gap between
// two of its ticks is reported as "longest_stall_ms". Cases: the tree rebuild that ends a
// 100,000-picture scan, Select All / Deselect All Folders on that tree, a 60-minute Random
// Slide Show inside its progress dialog, a whole Start Scan of 100,000 real pictures, and the
// building of the pages a start leaves until its window has opened (with no songs, and until
// 20,000 songs are listed), choosing each page's tab, and the song list's view buttons and
// sort with 20,000 songs. Needs a display.
#include "BenchSupport.h"
#include "BenchToolkit.h"
#include "SongLibrary.h"
#include "core/DatabaseMap.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "export/LibraryNameLookup.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"
#include "show/ShowProject.h"
#include "support/ImageFixtures.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pictavo_bench::kLibraryRoot;

/// A 10 ms timer on the loop that keeps the largest gap between its ticks, and ends the
/// loop once the operation has finished and the loop has answered a few ticks in a row.
/// Gaps that end while during() holds are also kept apart.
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
            if (++quietTicks_ >= 5) loop_.Exit();
        } else {
            quietTicks_ = 0;
        }
        if (now - started_ > limit_) loop_.Exit(); // never hang the suite
    }
    double LongestMs() const { return longestMs_; }
    double LongestDuringMs() const { return longestDuringMs_; }

private:
    wxEventLoopBase& loop_;
    std::function<bool()> finished_;
    std::function<bool()> during_;
    std::chrono::seconds limit_;
    Clock::time_point last_;
    Clock::time_point started_ = Clock::now();
    double longestMs_ = 0;
    double longestDuringMs_ = 0;
    int quietTicks_ = 0;
};

/// Runs start on the window's loop and gives the longest stall until finished() holds.
double LongestStallMs(const std::function<void()>& start, const std::function<bool()>& finished)
{
    wxGUIEventLoop loop;
    StallProbe probe(loop, finished);
    probe.Start(10);
    wxTheApp->CallAfter(start);
    loop.Run();
    probe.Stop();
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
        frame->InitializeDatabaseSelection();
        frame->Libraries().Select("Bench");
        frame->PopulateImageTree("Bench");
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

/// A fresh main window opened, drawn and left alone until its late pages are due; gives the
/// longest stall from the moment their build starts until finished(frame) holds.
double StallOfLateBuild(benchmark::State& state, const std::function<bool(PictavoBaseFrame*)>& finished)
{
    state.PauseTiming();
    auto* frame = new PictavoBaseFrame(nullptr);
    frame->Show();
    for (int i = 0; i < 200 && !frame->latePagesTimer.IsRunning(); ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(2);
    }
    frame->latePagesTimer.Stop();
    state.ResumeTiming();
    const double longest =
        LongestStallMs([&] { frame->latePagesTimer.StartOnce(1); }, [&] { return finished(frame); });
    if (!finished(frame)) state.SkipWithError("the window never got there");
    frame->Destroy();
    for (int i = 0; i < 5; ++i) wxYield();
    return longest;
}

/// The Audio Management and Settings pages, which a start builds after its window has opened
/// and been left alone a moment: from the moment that build starts until it has ended.
void BM_StallBuildingLatePages(benchmark::State& state)
{
    if (!Window()) {
        state.SkipWithError("no display");
        return;
    }
    double longest = 0;
    for (auto _ : state)
        longest = std::max(longest,
                           StallOfLateBuild(state, [](PictavoBaseFrame* f) { return f->LatePagesBuilt(); }));
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_StallBuildingLatePages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// 20,000 songs in five genres stored in the audio library for as long as it lives; the
/// other cases' window had no songs and is left so.
struct SongsStored {
    SongsStored()
    {
        DatabaseManager* db = DatabaseManager::getInstance();
        db->initAudioDB();
        path = db->getAudioDbPath();
        pictavo_bench::WriteSongLibrary(path);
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
    return frame->LatePagesBuilt() && frame->audio.browser.RowCount() == pictavo_bench::kSongs;
}

/// The same with 20,000 songs stored: until the song list shows them.
void BM_StallFirstSongList20k(benchmark::State& state)
{
    if (!Window()) {
        state.SkipWithError("no display");
        return;
    }
    const SongsStored songs;
    double longest = 0;
    for (auto _ : state) longest = std::max(longest, StallOfLateBuild(state, ListsEverySong));
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_StallFirstSongList20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// With 20,000 songs listed, the Artists, Albums and Songs view buttons and the sort by
/// duration and back ("views_stall_ms"), then a genre chosen in the genre box and "All
/// Genres" again ("genre_stall_ms"), each as the user gives it, until the list shows it.
void BM_StallSongListControls20k(benchmark::State& state)
{
    if (!Window()) {
        state.SkipWithError("no display");
        return;
    }
    const SongsStored songs;
    auto* frame = new PictavoBaseFrame(nullptr);
    frame->BuildLatePages();
    frame->Show();
    for (int i = 0; i < 2000 && !ListsEverySong(frame); ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(2);
    }
    if (!ListsEverySong(frame)) state.SkipWithError("the songs were not listed");
    const auto click = [frame](wxWindow* control, wxEventType type) {
        return [frame, control, type] {
            wxCommandEvent event(type, control->GetId());
            event.SetEventObject(control);
            if (type == wxEVT_RADIOBOX) {
                auto* radio = static_cast<wxRadioBox*>(control);
                radio->SetSelection(1 - radio->GetSelection());
                event.SetInt(radio->GetSelection());
            }
            control->ProcessWindowEvent(event);
        };
    };
    const auto choose = [frame](int item) {
        return [frame, item] {
            frame->m_genreCombo->SetSelection(item);
            wxCommandEvent event(wxEVT_COMBOBOX, frame->m_genreCombo->GetId());
            event.SetEventObject(frame->m_genreCombo);
            event.SetInt(item);
            frame->m_genreCombo->ProcessWindowEvent(event);
        };
    };
    const std::function<void()> genres[] = {choose(1), choose(0)};
    const std::function<void()> clicks[] = {
        click(frame->m_artistsViewButton, wxEVT_BUTTON), click(frame->m_albumsViewButton, wxEVT_BUTTON),
        click(frame->m_songsViewButton, wxEVT_BUTTON),   click(frame->m_sortByRadio, wxEVT_RADIOBOX),
        click(frame->m_sortByRadio, wxEVT_RADIOBOX),
    };
    const auto longestOf = [](const auto& steps) {
        double longest = 0;
        for (const std::function<void()>& step : steps) longest = std::max(longest, StallOfStep(step));
        return longest;
    };
    double views = 0, genre = 0;
    for (auto _ : state) {
        views = std::max(views, longestOf(clicks));
        genre = std::max(genre, longestOf(genres));
    }
    state.counters["longest_stall_ms"] = std::max(views, genre);
    state.counters["views_stall_ms"] = views;
    state.counters["genre_stall_ms"] = genre;
    frame->Destroy();
    for (int i = 0; i < 5; ++i) wxYield();
}
BENCHMARK(BM_StallSongListControls20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Choosing the Audio Management, Settings and Image Management tabs in turn, each until the
/// page is drawn and placed: "audio_stall_ms", "settings_stall_ms" and "image_stall_ms".
void BM_StallSwitchingPages(benchmark::State& state)
{
    StallWindow* w = Window();
    if (!w) {
        state.SkipWithError("no display");
        return;
    }
    wxNotebook* const book = w->frame->m_notebook;
    double longest[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int page : {1, 2, 0})
            longest[page] = std::max(longest[page], StallOfStep([&] { book->SetSelection(page); }));
    }
    state.counters["longest_stall_ms"] = *std::max_element(std::begin(longest), std::end(longest));
    state.counters["image_stall_ms"] = longest[0];
    state.counters["audio_stall_ms"] = longest[1];
    state.counters["settings_stall_ms"] = longest[2];
}
BENCHMARK(BM_StallSwitchingPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// The tree rebuild a finished 100,000-picture scan makes, until the tree is complete.
void BM_StallScanCompletionTree100k(benchmark::State& state)
{
    StallWindow* w = Window();
    if (!w) {
        state.SkipWithError("no display");
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        bool done = false;
        longest = std::max(longest, LongestStallMs(
                                        [&] {
                                            w->frame->RebuildImageTreeAfterScan("Bench");
                                            done = true;
                                        },
                                        [&] { return done && !w->frame->ImageTreeRebuilding(); }));
        if (w->frame->m_imageTree->GetCount() < 100000) state.SkipWithError("tree incomplete");
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_StallScanCompletionTree100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Select All Folders and then Deselect All Folders on the 100,000-picture tree, clicked.
void BM_StallSelectDeselectAllFolders100k(benchmark::State& state)
{
    StallWindow* w = Window();
    if (!w) {
        state.SkipWithError("no display");
        return;
    }
    PictavoBaseFrame* frame = w->frame;
    double selectMs = 0, deselectMs = 0;
    const auto click = [frame] {
        wxCommandEvent event(wxEVT_BUTTON, frame->m_selectAllFoldersButton->GetId());
        event.SetEventObject(frame->m_selectAllFoldersButton);
        wxTEST_DIALOG(frame->m_selectAllFoldersButton->ProcessWindowEvent(event),
                      wxExpectModal<wxMessageDialog>(wxID_OK));
    };
    for (auto _ : state) {
        frame->m_imageTree->UnselectAll();
        selectMs = std::max(selectMs, StallOfStep(click));
        deselectMs = std::max(deselectMs, StallOfStep(click));
    }
    state.counters["longest_stall_ms"] = std::max(selectMs, deselectMs);
    state.counters["select_stall_ms"] = selectMs;
    state.counters["deselect_stall_ms"] = deselectMs;
}
BENCHMARK(BM_StallSelectDeselectAllFolders100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// A Random Slide Show of 60 minutes (20 songs of 3 minutes, 300 pictures of 60 KB, 12-second
/// slides) inside its progress dialog on the window.
void BM_StallRandomSlideShow60Minutes(benchmark::State& state)
{
    StallWindow* w = Window();
    if (!w) {
        state.SkipWithError("no display");
        return;
    }
    pictavo_test::TempDir dir;
    const RandomShowRequest base = pictavo_bench::BenchRandomShow(dir.path(), 300, 20, 60 * 60);
    std::mt19937 generator(5);
    double longest = 0;
    for (auto _ : state) {
        bool built = false;
        longest = std::max(longest, StallOfStep([&] {
                               ShowProgressPump pump(w->frame, "Random Slide Show", "Preparing...");
                               RandomShowRequest request = base;
                               request.build.progress = pump.Callback();
                               const RandomShowResult r = RunRandomSlideShow(std::move(request), generator);
                               built = r.build.status == ShowBuildStatus::Built;
                           }));
        if (!built) state.SkipWithError("the show was not built");
    }
    state.counters["longest_stall_ms"] = longest;
    SetLibraryRowsLoader(nullptr);
}
BENCHMARK(BM_StallRandomSlideShow60Minutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// Start Scan pressed on a library of 100,000 new pictures, from the counting pass through
/// the import until the window has handled the completion (box answered, tree rebuilt).
/// "scanning_stall_ms" is the longest stall that ended while the scan was running.
void BM_StallDuringImageScan100k(benchmark::State& state)
{
    StallWindow* w = Window();
    if (!w) {
        state.SkipWithError("no display");
        return;
    }
    PictavoBaseFrame* frame = w->frame;
    const std::string pictures = ScanPictureFolder();
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setSourceFolderLookup(
        [pictures](const std::string& name) { return name == "Scan100k" ? pictures : kLibraryRoot; });
    nlohmann::json map;
    LoadDatabaseMap(map, frame->Prefs().databaseFolder);
    map["Scan100k"] = {{"filename", "Scan100k.db"}, {"source_folder", pictures}};
    SaveDatabaseMap(map);
    db->initImageDB("Scan100k");
    frame->Libraries().Select("Scan100k");

    double longest = 0, scanning = 0;
    for (auto _ : state) {
        wxGUIEventLoop loop;
        bool clicked = false;
        StallProbe probe(
            loop,
            [frame, &clicked] {
                return clicked && !frame->imageScanActive && !frame->workers.imageScanThread &&
                       !frame->ImageTreeRebuilding();
            },
            [frame] { return frame->imageScanActive; }, std::chrono::seconds(600));
        probe.Start(10);
        wxTheApp->CallAfter([frame, &clicked] {
            wxCommandEvent event(wxEVT_BUTTON, frame->m_startScanButton->GetId());
            event.SetEventObject(frame->m_startScanButton);
            frame->m_startScanButton->ProcessWindowEvent(event);
            clicked = true; // its counting pass runs the loop before the scan is marked active
        });
        wxTEST_DIALOG(loop.Run(), wxExpectModal<wxMessageDialog>(wxID_OK));
        probe.Stop();
        longest = std::max(longest, probe.LongestMs());
        scanning = std::max(scanning, probe.LongestDuringMs());
        if (db->countActiveImagesOf("Scan100k") != 100000)
            state.SkipWithError("the scan did not store every picture");
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["scanning_stall_ms"] = scanning;
    frame->Libraries().Select("Bench");
    frame->PopulateImageTree("Bench");
}
BENCHMARK(BM_StallDuringImageScan100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
