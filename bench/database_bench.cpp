// Data-layer throughput: chunked image import, the song list with genres, and marking
// thousands of images and songs as deleted in one call.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "support/TestEnv.h"

#include <fstream>
#include <unistd.h>

namespace {

// Points the shared manager at a temporary folder, which must outlive its use, and answers each
// source folder lookup with "/lib", the root of the image paths made below. The two import
// benchmarks write the same paths into a new database each round and report times they measure
// themselves. The query and marking benchmarks fill their tables once per call through a separate
// SQLite connection, close it, and then time the manager's calls on that data.
DatabaseManager* freshManager(const pictavo_test::TempDir& dir)
{
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setDatabaseFolder(dir.path());
    db->setSourceFolderLookup([](const std::string&) { return std::string("/lib"); });
    return db;
}

// 100 images to a folder: 1234 gives "/lib/Folder12/IMG_1234.jpg". The Python script builds the
// same names itself, so a change here has to be made there too.
std::string imagePath(int i)
{
    return "/lib/Folder" + std::to_string(i / 100) + "/IMG_" + std::to_string(i) + ".jpg";
}

constexpr int kBulkRows = 10000;
constexpr std::size_t kThumbBytes = 20 * 1024;

// 10,000 images with 20 KB thumbnails through begin / bulkInsertImage / commit.
void BM_BulkImport10k(benchmark::State& state)
{
    const int n = kBulkRows;
    // One buffer serves all rows, so making thumbnails costs nothing inside the timed loop. The
    // fixed seed gives the same bytes in each run.
    std::vector<unsigned char> thumb(kThumbBytes);
    std::mt19937 rng(7);
    for (auto& b : thumb) b = static_cast<unsigned char>(rng());
    for (auto _ : state) {
        // A new folder per round, so that rows are added to an empty table and do not meet those
        // of the last round.
        pictavo_test::TempDir dir;
        DatabaseManager* db = freshManager(dir);
        db->initImageDB("bench");
        sync(); // no write-back of the last round in this one's time
        const auto start = std::chrono::steady_clock::now();
        if (!db->beginImageBulkInsertForCount(n)) state.SkipWithError("begin failed");
        for (int i = 0; i < n; ++i) {
            const std::string p = imagePath(i);
            if (!db->bulkInsertImage("lib", p, "Folder", p.substr(0, p.rfind('/')),
                                     p.substr(p.rfind('/') + 1), thumb))
                state.SkipWithError("insert failed");
        }
        // Inside the measured time, because the last chunk is not stored until it is committed.
        if (!db->commitImageBulkInsert()) state.SkipWithError("commit failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // A rate counter is divided by the measured time: three rounds of 10,000 rows in 1.5 s
    // altogether give 20,000 rows a second.
    state.counters["rows_per_s"] =
        benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate);
}
// Timed from opening the bulk insert to its final commit, as the Python half below.
BENCHMARK(BM_BulkImport10k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The same rows through Python's sqlite3 module: the same file made by initImageDB (schema,
// indexes, page size), the same chunk size, one INSERT OR REPLACE statement run per row,
// BEGIN IMMEDIATE / COMMIT per chunk. The script times itself from connect to close.
const char* kPythonBulkInsert = R"PY(
import random, sqlite3, sys, time
path, n, chunk, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
thumb = random.Random(7).randbytes(size)
sql = ("INSERT OR REPLACE INTO images (library_name, file_path, category, folder, filename, "
       "thumbnail, format)VALUES (?, ?, ?, ?, ?, ?, ?)")
start = time.perf_counter()
con = sqlite3.connect(path, isolation_level=None)
cur = con.cursor()
cur.execute("BEGIN IMMEDIATE TRANSACTION;")
for i in range(n):
    p = "/lib/Folder%d/IMG_%d.jpg" % (i // 100, i)
    cut = p.rfind("/")
    cur.execute(sql, ("lib", p, "Folder", p[:cut], p[cut + 1:], thumb, "jpg"))
    if (i + 1) % chunk == 0:
        cur.execute("COMMIT;")
        cur.execute("BEGIN IMMEDIATE TRANSACTION;")
cur.execute("COMMIT;")
con.close()
print(time.perf_counter() - start)
)PY";

void BM_BulkImport10kPythonSqlite3(benchmark::State& state)
{
    if (!pictavo_bench::HaveProgram("python3")) {
        state.SkipWithError("python3 is missing");
        return;
    }
    // Separate from the database folder of each round, so the script is written once and lasts
    // through all rounds.
    pictavo_test::TempDir scripts;
    const std::string script = scripts.file("bulk_insert.py");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python opens it.
    std::ofstream(script) << kPythonBulkInsert;
    const std::size_t chunk = DatabaseManager::chunkSizeForCount(kBulkRows);
    for (auto _ : state) {
        pictavo_test::TempDir dir;
        DatabaseManager* db = freshManager(dir);
        db->initImageDB("bench");
        sync();
        std::string out;
        if (!pictavo_bench::RunProgram({"python3", script, db->getImageDbPath(), std::to_string(kBulkRows),
                                        std::to_string(chunk), std::to_string(kThumbBytes)},
                                       &out)) {
            state.SkipWithError("python3 failed");
            return;
        }
        // The script prints a single number, its own seconds from connect to close, so starting
        // the interpreter is not counted. std::stod throws if the output does not begin with a
        // number.
        state.SetIterationTime(std::stod(out));
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(kBulkRows) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BulkImport10kPythonSqlite3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// A library of songs with genres, written directly with SQLite so that preparing it does not
// depend on the manager's insert code. The object has to live as long as the benchmark uses db,
// since its folder holds the file.
struct AudioFixture {
    pictavo_test::TempDir dir;
    DatabaseManager* db = nullptr;
    // The stored paths in insertion order, from which the marking benchmark takes its batch.
    std::vector<std::string> paths;
    explicit AudioFixture(int songs)
    {
        db = freshManager(dir);
        db->initAudioDB();
        sqlite3* h = nullptr;
        sqlite3_open(db->getAudioDbPath().c_str(), &h);
        // One transaction around all the inserts; without it SQLite would commit each row on its
        // own, which is far slower.
        sqlite3_exec(h, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO audio_files(file_path, file_name, artist, album, title, duration) "
                           "VALUES(?,?,?,?,?,?)",
                           -1, &st, nullptr);
        for (int i = 0; i < songs; ++i) {
            // Artist and album numbers repeat together after 1,000 songs, so 20,000 songs fill
            // 1,000 folders with 20 each. Song 1234 lies in "/Music/Artist234/Album34".
            const std::string p = "/Music/Artist" + std::to_string(i % 500) + "/Album" +
                                  std::to_string(i % 40) + "/Song " + std::to_string(i) + ".mp3";
            paths.push_back(p);
            const std::string artist = "Artist" + std::to_string(i % 500);
            // 7919 shares no factor with 20,000, so each title number occurs once, but out of
            // insertion order: songs 1, 2 and 3 get 7919, 15838 and 3757. With a 32-bit int the
            // product would overflow above about 271,000 songs.
            const std::string title = "Title " + std::to_string((i * 7919) % songs);
            // A statement that has been stepped must be reset before it takes new values; on the
            // first turn the reset does nothing.
            sqlite3_reset(st);
            // SQLITE_TRANSIENT makes SQLite copy the text, while the literals below can be
            // SQLITE_STATIC because they never go away.
            sqlite3_bind_text(st, 1, p.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, "Song.mp3", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, artist.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, "Album", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 6, 180.0);
            sqlite3_step(st);
        }
        // Needed before the close, which sqlite3_close refuses while a statement is still open.
        sqlite3_finalize(st);
        // The links below compute genre ids from 1 to 30, so they count on these rows getting just
        // those ids in an empty table. Song 8 gets genres 9, 27 and 15, and song 7, being odd,
        // gets 8 and 20. For ids divisible by 5 the formulas agree: song 10 comes to 11 each time,
        // so the WHERE drops the second link and OR IGNORE covers the third.
        for (int g = 1; g <= 30; ++g)
            sqlite3_exec(h, ("INSERT INTO genres(name) VALUES('Genre " + std::to_string(g) + "');").c_str(),
                         nullptr, nullptr, nullptr);
        // Two or three genres per song.
        sqlite3_exec(
            h,
            "INSERT INTO track_genres(track_id, genre_id) SELECT id, 1 + id % 30 FROM audio_files;"
            "INSERT INTO track_genres(track_id, genre_id) SELECT id, 1 + (id * 7) % 30 FROM audio_files "
            "WHERE (id * 7) % 30 <> id % 30;"
            "INSERT OR IGNORE INTO track_genres(track_id, genre_id) SELECT id, 1 + (id * 13) % 30 "
            "FROM audio_files WHERE id % 2 = 0;",
            nullptr, nullptr, nullptr);
        sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
};

void BM_AllAudioWithGenres20k(benchmark::State& state)
{
    // Built before the loop and so not timed, but built again each time the benchmark library
    // calls this function.
    AudioFixture fx(20000);
    for (auto _ : state) {
        auto rows = fx.db->getAllAudioWithGenres(-1);
        if (rows.size() != 20000u) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_AllAudioWithGenres20k)->Unit(benchmark::kMillisecond);

void BM_AudioWithOneGenre20k(benchmark::State& state)
{
    AudioFixture fx(20000);
    // By the fixture's formulas genre 5 falls to ids that leave 4, 22 or 28 when divided by 30,
    // about 2,000 of the 20,000 songs.
    for (auto _ : state) benchmark::DoNotOptimize(fx.db->getAllAudioWithGenres(5));
}
BENCHMARK(BM_AudioWithOneGenre20k)->Unit(benchmark::kMillisecond);

void BM_MarkAudioDeletedByPaths5k(benchmark::State& state)
{
    AudioFixture fx(20000);
    std::vector<std::string> batch(fx.paths.begin(), fx.paths.begin() + 5000);
    // Turns "/Music/..." into "/music/...", so no path in the batch equals its stored form byte
    // for byte.
    for (auto& p : batch) p[1] = 'm'; // the lookup ignores ASCII case
    // The same 5,000 songs are passed in each round, so from the second on they have been marked
    // before.
    for (auto _ : state) {
        if (!fx.db->markAudioDeletedByPaths(batch)) state.SkipWithError("mark failed");
    }
}
BENCHMARK(BM_MarkAudioDeletedByPaths5k)->Unit(benchmark::kMillisecond)->UseRealTime();

// 5,000 of 20,000 library rows marked in one fast call (keys computed per path, three
// set-based matches, one UPDATE, the list of marked paths).
void BM_MarkImagesDeleted5k(benchmark::State& state)
{
    pictavo_test::TempDir dir;
    DatabaseManager* db = freshManager(dir);
    db->initImageDB("marks");
    {
        sqlite3* h = nullptr;
        sqlite3_open(db->getImageDbPath().c_str(), &h);
        sqlite3_exec(h, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // No thumbnail is stored, which keeps the rows small and the setup short.
        sqlite3_prepare_v2(h, "INSERT INTO images(file_path, folder, filename, format) VALUES(?,?,?, 'jpg')",
                           -1, &st, nullptr);
        for (int i = 0; i < 20000; ++i) {
            const std::string p = imagePath(i);
            const std::string f = p.substr(0, p.rfind('/'));
            const std::string name = p.substr(p.rfind('/') + 1);
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, p.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, f.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    std::vector<std::string> batch;
    // Each fourth image: 5,000 paths, 25 from each of the 200 folders, rather than one solid block
    // of rows.
    for (int i = 0; i < 20000; i += 4) batch.push_back(imagePath(i));
    for (auto _ : state) {
        ImageMarkResult r;
        // The size check holds for later rounds too: images marked before must be listed again,
        // all 5,000 of them, or the benchmark reports an error.
        if (!db->markImagesForDeletionFast(batch, r) || r.markedPaths.size() != batch.size())
            state.SkipWithError("mark failed");
    }
}
BENCHMARK(BM_MarkImagesDeleted5k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
