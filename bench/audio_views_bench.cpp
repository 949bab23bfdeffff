// The available audio list over a 20,000-song library with genres: loading it into the
// views (one read of the library, the tracks, their prepared keys and the first songs
// view), and one keystroke in the search box as the window asks the browser for it
// (rebuild, row texts and the refill and paint of the available list, which draws only
// the rows in view).
// The list-box cases need a display; without one they report an error instead of a time.
#include "audio/AudioBrowser.h"
#include "audio/AudioViews.h"
#include "audio/UsedSongs.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "gui/VirtualListBox.h"
#include "support/TestEnv.h"

#include "BenchToolkit.h"
#include "SongLibrary.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using pictavo_bench::kSongs;
using pictavo_bench::LibraryWithGenres;

/// A shown frame holding a list styled like the audio page's available list.
VirtualListBox* MakeList()
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    auto* list =
        new VirtualListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_EXTENDED | wxLB_HSCROLL);
    frame->Show();
    return list;
}

/// What the window does with new rows: one freeze around the refill (by position when the
/// rows come so). The paint follows when the toolkit runs its loop.
void ShowRows(VirtualListBox* list, AudioBrowserRows rows)
{
    list->Freeze();
    if (rows.table)
        list->SetRows(std::move(rows.table), std::move(rows.order));
    else
        list->SetRows(std::move(rows.texts));
    list->Thaw();
}

void Dispose(VirtualListBox* list)
{
    list->GetParent()->Destroy();
    wxTheApp->ProcessPendingEvents();
}

/// What the window does when it loads the library into the views: one read of every song
/// with its genres, the tracks, their prepared keys (in the browser) and the first songs
/// view with its row texts, as a view button asks for it.
AudioBrowserRows LoadIntoViews(DatabaseManager* db, AudioBrowser& browser)
{
    browser.ShareSongRows(true);
    browser.SetLibrary(TracksFromRows(db->getAllAudioWithGenres(-1), GenreListRule::Full));
    browser.ShowView(AudioViewMode::Songs);
    return browser.Rebuild({});
}

void BM_LoadLibraryIntoViews20k(benchmark::State& state)
{
    DatabaseManager* db = LibraryWithGenres();
    std::size_t rows = 0;
    for (auto _ : state) {
        AudioBrowser browser;
        rows = LoadIntoViews(db, browser).RowCount();
        benchmark::DoNotOptimize(browser.RowCount());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadLibraryIntoViews20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

/// The load again into views that hold the same songs, as after a genre edit or a scan that
/// changed no name or duration: the songs are read and made anew, their keys stand.
void BM_ReloadSameLibraryIntoViews20k(benchmark::State& state)
{
    DatabaseManager* db = LibraryWithGenres();
    AudioBrowser browser;
    LoadIntoViews(db, browser);
    for (auto _ : state) benchmark::DoNotOptimize(LoadIntoViews(db, browser).RowCount());
}
BENCHMARK(BM_ReloadSameLibraryIntoViews20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

/// The same load, then the first fill of the list box (a full fill of every row).
void BM_LoadLibraryIntoViewsAndList20k(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("audio_views_bench")) {
        state.SkipWithError("no display");
        return;
    }
    DatabaseManager* db = LibraryWithGenres();
    VirtualListBox* list = MakeList();
    for (auto _ : state) {
        state.PauseTiming();
        list->Clear(); // the window's first fill finds the list empty
        state.ResumeTiming();
        AudioBrowser browser;
        AudioBrowserRows first = LoadIntoViews(db, browser);
        const std::size_t count = first.RowCount();
        ShowRows(list, std::move(first));
        if (list->GetCount() != count) state.SkipWithError("list incomplete");
    }
    Dispose(list);
}
BENCHMARK(BM_LoadLibraryIntoViewsAndList20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Typing "love", deleting it again, then typing "night": each step is what one keystroke
// costs the search handler.
const std::vector<std::string> kTyping = {"l",  "lo",  "lov",  "love",  "lov",  "lo",  "l",  "",  "n",
                                          "ni", "nig", "nigh", "night", "nigh", "nig", "ni", "n", ""};

/// The rebuild and the row texts of one keystroke, as the search handler asks the browser
/// for them, with the window's used-songs record of 500 songs.
AudioBrowserRows Keystroke(AudioBrowser& browser, const std::string& search)
{
    static const UsedSongsStore used = [] {
        UsedSongsStore store;
        std::vector<AudioTrack> marked;
        for (int id = 1; id <= kSongs; id += 40) {
            AudioTrack t;
            t.id = id;
            marked.push_back(t);
        }
        store.Mark(marked);
        return store;
    }();
    AudioBrowserContext context;
    context.isUsed = [](const AudioTrack& t) { return used.IsUsed(t); };
    context.usedRevision = used.Revision();
    browser.Search(search);
    return browser.Rebuild(context);
}

void BM_SearchKeystrokeRebuild20k(benchmark::State& state)
{
    AudioBrowser browser;
    LoadIntoViews(LibraryWithGenres(), browser);
    std::size_t k = 0;
    for (auto _ : state) {
        const AudioBrowserRows rows = Keystroke(browser, kTyping[k++ % kTyping.size()]);
        benchmark::DoNotOptimize(rows.order.data());
    }
}
BENCHMARK(BM_SearchKeystrokeRebuild20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(180);

void BM_SearchKeystrokeRebuildAndList20k(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("audio_views_bench")) {
        state.SkipWithError("no display");
        return;
    }
    AudioBrowser browser;
    LoadIntoViews(LibraryWithGenres(), browser);
    VirtualListBox* list = MakeList();
    ShowRows(list, Keystroke(browser, ""));
    std::size_t k = 0, largest = 0;
    for (auto _ : state) {
        AudioBrowserRows rows = Keystroke(browser, kTyping[k++ % kTyping.size()]);
        largest = std::max(largest, rows.RowCount());
        ShowRows(list, std::move(rows));
        // The toolkit's own layout and paint after the handler returns count too.
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
    state.counters["largest"] = static_cast<double>(largest);
    Dispose(list);
}
BENCHMARK(BM_SearchKeystrokeRebuildAndList20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(180);

/// The list's share of a keystroke: the rows of each step are made beforehand, so only the
/// refill and the toolkit's layout and paint are timed.
void BM_SearchKeystrokeListOnly20k(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("audio_views_bench")) {
        state.SkipWithError("no display");
        return;
    }
    AudioBrowser browser;
    LoadIntoViews(LibraryWithGenres(), browser);
    std::vector<AudioBrowserRows> steps;
    for (const std::string& text : kTyping) steps.push_back(Keystroke(browser, text));
    VirtualListBox* list = MakeList();
    ShowRows(list, steps.back());
    std::size_t k = 0;
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        AudioBrowserRows rows = steps[k++ % steps.size()];
        state.ResumeTiming();
        ShowRows(list, std::move(rows));
        if (paint) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
    }
    Dispose(list);
}
BENCHMARK(BM_SearchKeystrokeListOnly20k)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(180);

} // namespace
