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

constexpr int kSongs = 20000;

const char* const kWords[] = {"love",  "night", "blue",  "river", "fire",  "heart", "road",   "rain",
                              "dream", "light", "dance", "gold",  "storm", "home",  "summer", "stone",
                              "wild",  "city",  "moon",  "sky",   "time",  "ocean", "shadow", "echo"};

std::string Words(std::mt19937& rng, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        std::string w = kWords[rng() % (sizeof kWords / sizeof *kWords)];
        if (i == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
        out += w;
    }
    return out;
}

/// A library of kSongs songs (1,000 artists, 4 albums each) with five genres spread over
/// them, written with one transaction. The folder lives as long as the process.
DatabaseManager* LibraryWithGenres()
{
    static std::unique_ptr<pictavo_test::TempDir> dir;
    static DatabaseManager* db = nullptr;
    if (db) return db;
    dir = std::make_unique<pictavo_test::TempDir>();
    if (databaseFolder.empty()) databaseFolder = dir->path();
    db = DatabaseManager::getInstance();
    db->setDatabaseFolder(dir->path());
    db->initAudioDB();
    sqlite3* h = nullptr;
    sqlite3_open(db->getAudioDbPath().c_str(), &h);
    sqlite3_exec(h, "BEGIN;", nullptr, nullptr, nullptr);
    for (const char* g : {"Rock", "Pop", "Jazz", "Blues", "Folk"}) {
        const std::string sql = std::string("INSERT INTO genres(name) VALUES('") + g + "');";
        sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* song = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO audio_files(file_path, file_name, artist, album, title, duration) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6);",
                       -1, &song, nullptr);
    sqlite3_stmt* genre = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO track_genres(track_id, genre_id) VALUES(?1, ?2);", -1, &genre,
                       nullptr);
    std::mt19937 rng(11);
    for (int i = 0; i < kSongs; ++i) {
        const std::string artist = "Artist " + std::to_string(i / 20) + " " + Words(rng, 1);
        const std::string album = Words(rng, 2) + " " + std::to_string(i / 5);
        const std::string title = Words(rng, 3);
        const std::string file = title + " " + std::to_string(i) + ".mp3";
        const std::string path = "/music/" + artist + "/" + album + "/" + file;
        sqlite3_bind_text(song, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(song, 2, file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(song, 3, artist.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(song, 4, album.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(song, 5, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(song, 6, 120.0 + static_cast<double>(rng() % 240));
        sqlite3_step(song);
        sqlite3_reset(song);
        const sqlite3_int64 id = sqlite3_last_insert_rowid(h);
        for (int g = 1; g <= 5; ++g) {
            if ((i + g) % 3 != 0) continue; // most songs carry one to three genres
            sqlite3_bind_int64(genre, 1, id);
            sqlite3_bind_int(genre, 2, g);
            sqlite3_step(genre);
            sqlite3_reset(genre);
        }
    }
    sqlite3_finalize(song);
    sqlite3_finalize(genre);
    sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return db;
}

/// A shown frame holding a list styled like the audio page's available list.
VirtualListBox* MakeList()
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    auto* list =
        new VirtualListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLB_EXTENDED | wxLB_HSCROLL);
    frame->Show();
    return list;
}

/// What the window does with new rows: one freeze around the refill. The paint follows
/// when the toolkit runs its loop.
void ShowRows(VirtualListBox* list, std::vector<std::string> rows)
{
    list->Freeze();
    list->SetRows(std::move(rows));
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
        rows = LoadIntoViews(db, browser).texts.size();
        benchmark::DoNotOptimize(browser.RowCount());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadLibraryIntoViews20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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
        const std::size_t count = first.texts.size();
        ShowRows(list, std::move(first.texts));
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
        benchmark::DoNotOptimize(rows.texts.data());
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
    ShowRows(list, Keystroke(browser, "").texts);
    std::size_t k = 0, largest = 0;
    for (auto _ : state) {
        AudioBrowserRows rows = Keystroke(browser, kTyping[k++ % kTyping.size()]);
        largest = std::max(largest, rows.texts.size());
        ShowRows(list, std::move(rows.texts));
        // The toolkit's own layout and paint after the handler returns count too.
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
    state.counters["largest"] = static_cast<double>(largest);
    Dispose(list);
}
BENCHMARK(BM_SearchKeystrokeRebuildAndList20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(180);

} // namespace
