// Song durations read from headers against ffprobe run once per file (1,000 songs: MP3 CBR,
// Xing VBR and VBR without a header, WAV and FLAC), and the audio scan of 20,000 songs into
// a new audio library (walk, headers, chunked inserts, one progress message per song).

#include "core/Settings.h"
#include "database/AudioBulkInsert.h"
#include "database/DatabaseManager.h"
#include "scan/AudioDuration.h"
#include "scan/AudioScan.h"
#include "support/AudioFixtures.h"
#include "support/TestEnv.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Two song collections are written under the temporary folder on first use and kept in
// function-local statics, so the two duration benchmarks, and repeated calls of any one benchmark,
// work on the same files. The duration pair walks one list of paths, once with the header reader
// and once with a new process per song. The scan pair starts each round from a library file that
// has just been deleted: one goes through the folder tree, the other hands prepared fields
// straight to the inserter. Making files and deleting libraries stay outside the timed parts.
extern char** environ;

namespace fs = std::filesystem;
using namespace pictavo_test;

namespace {

constexpr int kProbeSongs = 1000;
constexpr int kScanSongs = 20000;

/// A folder of generated songs kept for the whole run (made once, removed at exit).
struct SongFolder {
    // The name is the same in each run, so songs left by a run that was killed are cleared first.
    // The folder itself is not created here.
    explicit SongFolder(const char* name) : root((fs::temp_directory_path() / name).string())
    {
        fs::remove_all(root);
    }
    ~SongFolder() { fs::remove_all(root); }
    std::string root;
    // Paths in the order they were written. While this is empty, the two builders below take the
    // songs as not made yet.
    std::vector<std::string> files;
};

/// 1,000 songs of every kind the readers handle, of lengths between a few seconds and a minute.
const std::vector<std::string>& ProbeSongs()
{
    static SongFolder folder("pictavo-bench-durations");
    if (!folder.files.empty()) return folder.files;
    // 40 frames at 128 kbps, then 400 going round 96, 192 and 256: the mean is about 176, so a
    // length worked out from the first frames' 128 alone would come out nearly 1.4 times too long.
    std::vector<int> changing(40, 128);
    for (int i = 0; i < 400; ++i) changing.push_back(i % 3 == 0 ? 96 : i % 3 == 1 ? 192 : 256);
    for (int i = 0; i < kProbeSongs; ++i) {
        const std::string base = folder.root + "/song" + std::to_string(i);
        std::string path;
        bool ok = false;
        // 200 songs of each kind, interleaved.
        switch (i % 5) {
        case 0: { // CBR, about 52 s
            SilentMp3 mp3;
            mp3.frameCount = 2000;
            mp3.padding = true;
            mp3.id3v2Bytes = 2048;
            // The assignment inside the call leaves the full name in path for the push_back after
            // the switch.
            ok = WriteSilentMp3(path = base + ".mp3", mp3);
            break;
        }
        case 1: { // VBR with a Xing frame
            SilentMp3 mp3;
            mp3.bitratesKbps = {96, 160, 256};
            mp3.frameCount = 1500;
            mp3.headerFrame = Mp3HeaderFrame::Xing;
            ok = WriteSilentMp3(path = base + ".mp3", mp3);
            break;
        }
        case 2: { // VBR without a header frame: counted frame by frame
            SilentMp3 mp3;
            mp3.bitratesKbps = changing;
            // 440 frames; at 52 s for 2,000 frames, as in the first kind, about 11.5 s.
            mp3.frameCount = static_cast<int>(changing.size());
            ok = WriteSilentMp3(path = base + ".mp3", mp3);
            break;
        }
        case 3: { // 16-bit stereo WAV, 3 s, an odd-sized chunk before the samples
            WavFile wav;
            wav.frames = 3 * 44100;
            // RIFF pads a chunk of odd length to an even one, so a reader has to step over 4 bytes
            // for these 3 to reach the next chunk.
            wav.extraChunks = {{"junk", {'a', 'b', 'c'}}};
            ok = WriteWav(path = base + ".wav", wav);
            break;
        }
        default: // FLAC, 2 s
            ok = WriteFlacTone(path = base + ".flac", 2.0);
            break;
        }
        // A missing song would make the timed set smaller than the count in the benchmark's name.
        // Aborting skips the static's destructor, so the files stay until the next run clears
        // them.
        if (!ok) std::abort();
        folder.files.push_back(path);
    }
    return folder.files;
}

/// The full path of an executable found in PATH, "" when there is none.
std::string FindInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t i = 0;
    while (i <= dirs.size()) {
        // The last entry has no colon after it: find gives npos and min turns that into the end of
        // the string. With "/bin:/usr/bin" the pairs i, j are 0, 4 and 5, 13; then i is 14, past
        // the length of 13, and the loop ends.
        const std::size_t j = std::min(dirs.find(':', i), dirs.size());
        const std::string candidate = dirs.substr(i, j - i) + "/" + name;
        // j > i passes over empty entries, and so also an unset or empty PATH, which would
        // otherwise test "/" + name.
        if (j > i && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        i = j + 1;
    }
    return {};
}

/// Runs ffprobe on one file as a user would (argument vector, output discarded); its exit code.
int RunFfprobe(const std::string& ffprobe, const std::string& file)
{
    std::vector<std::string> args = {ffprobe,
                                     "-v",
                                     "quiet",
                                     "-show_entries",
                                     "format=duration",
                                     "-of",
                                     "default=noprint_wrappers=1:nokey=1",
                                     file};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged until the spawn
    // has returned.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to /dev/null in the child, so there is no pipe to drain and the child cannot
    // block on a full one.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number itself rather than setting errno, and pid holds a child
    // only when it returns 0.
    const int rc = posix_spawn(&pid, ffprobe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // Waiting here makes the caller's time cover the whole probe and leaves no zombie behind.
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code; -1 keeps it from passing for a success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wall time, because ffprobe's work is done in child processes, which this process's own CPU time
// would not show.
double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HeaderDurations1000Songs(benchmark::State& state)
{
    const auto& songs = ProbeSongs();
    for (auto _ : state) {
        double total = 0;
        for (const std::string& song : songs) total += ReadAudioDuration(fs::u8path(song));
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(songs.size()));
}
BENCHMARK(BM_HeaderDurations1000Songs)->Unit(benchmark::kMillisecond);

// ffprobe once per file over the same songs; the header readers are timed again on the same
// files right after, and the ratio of the two rates is the "speedup_x" counter.
void BM_FfprobeDurations1000Songs(benchmark::State& state)
{
    const std::string ffprobe = FindInPath("ffprobe");
    // Checked before ProbeSongs, so a machine without ffprobe does not write the songs for nothing
    // here.
    if (ffprobe.empty()) {
        state.SkipWithError("ffprobe not found (Debian package ffmpeg): comparison skipped");
        return;
    }
    const auto& songs = ProbeSongs();
    double probeSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        // Each non-zero code is counted, but just the first is printed: ++failures runs only when
        // rc is not 0, and equals 1 once.
        probeSeconds += SecondsOf([&] {
            for (const std::string& song : songs)
                if (const int rc = RunFfprobe(ffprobe, song); rc != 0 && ++failures == 1)
                    std::fprintf(stderr, "ffprobe exit %d on %s\n", rc, song.c_str());
        });
    }
    // Timed by hand after the benchmark loop, so these rounds enter the ratio but not the time
    // reported for ffprobe.
    double headerSeconds = 0;
    constexpr int kHeaderRounds = 5;
    for (int k = 0; k < kHeaderRounds; ++k)
        headerSeconds += SecondsOf([&] {
            double total = 0;
            for (const std::string& song : songs) total += ReadAudioDuration(fs::u8path(song));
            benchmark::DoNotOptimize(total);
        });
    // A probe that fails may end early and would make ffprobe look faster than it is.
    if (failures > 0) state.SkipWithError("ffprobe failed on some songs");
    // For example, 1,000 songs probed in 50 s give 20 a second, and 5 header rounds in 0.5 s give
    // 10,000, so speedup_x would be 500.
    const double probeRate = static_cast<double>(state.iterations()) * songs.size() / probeSeconds;
    const double headerRate = kHeaderRounds * static_cast<double>(songs.size()) / headerSeconds;
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(songs.size()));
    state.counters["ffprobe_songs_per_s"] = probeRate;
    state.counters["header_songs_per_s"] = headerRate;
    state.counters["speedup_x"] = headerRate / probeRate;
}
// One pass already starts 1,000 processes, so the count is fixed instead of being left to the
// benchmark library.
BENCHMARK(BM_FfprobeDurations1000Songs)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------- the scan

/// 20,000 small songs under artists, albums and disc folders (MP3, WAV and FLAC).
const std::string& ScanFolder()
{
    static SongFolder folder("pictavo-bench-audioscan");
    if (!folder.files.empty()) return folder.root;
    SilentMp3 mp3;
    mp3.frameCount = 20;
    WavFile wav;
    wav.frames = 441;
    FlacHeader flac;
    for (int i = 0; i < kScanSongs; ++i) {
        // 100 songs per artist in five albums of 20. Song 1234 becomes "Artist 12/Album 1/14 Song
        // 1234.wav".
        const int artist = i / 100, album = (i / 20) % 5;
        std::string dir =
            folder.root + "/Artist " + std::to_string(artist) + "/Album " + std::to_string(album);
        // The last album of each artist is split into two disc folders of 10 songs, one level
        // deeper than the others.
        if (album == 4) dir += (i % 2) ? "/CD 1" : "/CD 2";
        const std::string base = dir + "/" + std::to_string(i % 20) + " Song " + std::to_string(i);
        std::string path;
        const bool ok = i % 3 == 0   ? WriteSilentMp3(path = base + ".mp3", mp3)
                        : i % 3 == 1 ? WriteWav(path = base + ".wav", wav)
                                     : WriteFlacHeader(path = base + ".flac", flac);
        if (!ok) std::abort();
        folder.files.push_back(path);
    }
    return folder.root;
}

// Takes the scan's callbacks and does no more than count them, so reporting costs little. It never
// asks for a stop, so the scan is free to run to its end. The counters are plain integers and need
// calls that come one at a time.
class CountingControl : public AudioScanControl {
public:
    bool StopRequested() override { return false; }
    void Progress(int percent, const std::string& message, const std::string&, const std::string&,
                  const std::string&) override
    {
        last = percent;
        bytes += message.size();
        ++messages;
    }
    void Error(const std::string&) override { ++errors; }
    int last = 0, errors = 0;
    long long messages = 0, bytes = 0;
};

struct ScanDb {
    ScanDb()
    {
        // Comes before getInstance, so that a manager made by that call already finds the user
        // folders isolated.
        IsolateUserFolders();
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(dir.path());
    }
    // Takes the library and the genre cache away together, so that neither carries over from the
    // last round. Removing a file that does not exist is no error, which the first round relies
    // on.
    void Fresh() const
    {
        fs::remove(db->getAudioDbPath());
        fs::remove(db->getGenreCachePath());
    }
    TempDir dir;
    DatabaseManager* db = nullptr;
};

void BM_AudioScan20000SongsIntoNewLibrary(benchmark::State& state)
{
    const std::string& root = ScanFolder();
    static ScanDb env;
    for (auto _ : state) {
        state.PauseTiming();
        env.Fresh();
        state.ResumeTiming();
        CountingControl control;
        const AudioScanResult r = RunAudioScan(root, *env.db, control);
        // A scan that stored fewer songs would otherwise be reported as a faster one.
        if (r.inserted != kScanSongs) state.SkipWithError("not every song was stored");
    }
    state.SetItemsProcessed(state.iterations() * kScanSongs);
}
BENCHMARK(BM_AudioScan20000SongsIntoNewLibrary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The database part alone: 20,000 songs with their header fields already known.
void BM_AudioInsert20000SongsChunked(benchmark::State& state)
{
    static ScanDb env;
    std::vector<AudioSongFields> songs;
    // The same artist and album split as ScanFolder, but these paths are just text: no file is
    // made for them.
    for (int i = 0; i < kScanSongs; ++i)
        songs.push_back(AudioSongFieldsFor("/music/Artist " + std::to_string(i / 100) + "/Album " +
                                           std::to_string((i / 20) % 5) + "/" + std::to_string(i) +
                                           " Song.mp3"));
    for (auto _ : state) {
        state.PauseTiming();
        env.Fresh();
        // The schema is made while the clock is paused; the scan benchmark instead starts its
        // clock with no library file there.
        env.db->initAudioDB();
        state.ResumeTiming();
        AudioBulkInsert bulk(env.db->getAudioDbPath(), DatabaseManager::chunkSizeForCount(songs.size()));
        if (!bulk.Open()) state.SkipWithError("cannot open the audio library");
        for (const AudioSongFields& f : songs)
            bulk.Add(f.filePath, f.fileName, f.artist, f.album, f.title, 180.0);
        // Timed as well, so work still pending after the last Add is counted.
        bulk.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kScanSongs);
}
BENCHMARK(BM_AudioInsert20000SongsChunked)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
