#include "scan/AudioScan.h"

#include "core/LoggerUtils.h"
#include "core/ScanLog.h"
#include "core/TextUtil.h"
#include "database/AudioBulkInsert.h"
#include "database/DatabaseManager.h"
#include "scan/AudioDuration.h"
#include "scan/ImageScan.h"
#include "scan/ScanPaths.h"
#include "scan/ScanQueue.h"
#include "scan/ScanWalk.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

AudioScanControl::~AudioScanControl() = default;

namespace {

const std::string kZero = "00:00:00";

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

bool IsSupportedAudioExtension(const std::string& lowerExt)
{
    return lowerExt == ".mp3" || lowerExt == ".wav" || lowerExt == ".flac";
}

/// The last component of a path as UTF-8 ("" for an empty path or a root).
std::string LastComponent(const fs::path& path)
{
    return path.empty() ? std::string() : PathToUtf8(path.filename());
}

std::string Seconds(double seconds)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f s", seconds);
    return buf;
}

/// The scan.log line for a song stored without its full length ("" when it has it): a file
/// that ends early, a header no player reads, or a file that tells no length at all.
std::string DamagedSongLine(const std::string& utf8, const AudioFileReading& reading, bool emptyFile)
{
    switch (reading.problem) {
    case AudioFileProblem::EndsEarly:
        return "audio scan: file ends early: " + utf8 + " | its header promises " +
               Seconds(reading.promisedSeconds) + ", the file holds " + Seconds(reading.seconds);
    case AudioFileProblem::UnplayableChannels:
        return "audio scan: stored at 0 s: " + utf8 + " | reason=its header claims " +
               std::to_string(reading.channels) + " channels, more than any player plays";
    case AudioFileProblem::None: break;
    }
    if (reading.seconds > 0.0) return std::string();
    return "audio scan: stored at 0 s: " + utf8 +
           " | reason=" + (emptyFile ? "empty file" : "no length in its header (damaged or not this format)");
}

} // namespace

std::string MakeAudioPathKey(const std::string& utf8Path)
{
    try {
        std::string text = utf8Path;
        std::replace(text.begin(), text.end(), '\\', '/');
        std::string normal = fs::u8path(text).lexically_normal().u8string();
        // "a/b/" and "a/b" name the same file.
        while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
        return AsciiLower(std::move(normal));
    } catch (...) {
        return AsciiLower(utf8Path);
    }
}

bool IsDiscFolderName(const std::string& name)
{
    std::string t = AsciiLower(name);
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    t.erase(t.begin(), std::find_if(t.begin(), t.end(), notSpace));
    t.erase(std::find_if(t.rbegin(), t.rend(), notSpace).base(), t.end());
    const auto startsWith = [&t](const char* word) { return t.rfind(word, 0) == 0; };
    if (!startsWith("disc") && !startsWith("disk") && !startsWith("cd")) return false;
    if (t == "disc" || t == "disk" || t == "cd") return true;
    if (std::any_of(t.begin(), t.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return true;
    static const char* const kWords[] = {"one", "two",   "three", "four", "five",
                                         "six", "seven", "eight", "nine", "ten"};
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&t](const char* w) { return t.find(w) != std::string::npos; });
}

namespace {

/// How many folders the song's folder lies below the music folder (0: directly in it), or -1
/// when there is no music folder or the song is not inside it.
int DepthBelowMusicFolder(const fs::path& parent, const std::string& musicFolder)
{
    if (musicFolder.empty() || parent.empty()) return -1;
    fs::path root = fs::u8path(musicFolder).lexically_normal();
    if (!root.has_filename() && root != root.root_path()) root = root.parent_path(); // "a/b/" is "a/b"
    const fs::path rel = parent.lexically_normal().lexically_relative(root);
    if (rel.empty()) return -1;
    int depth = 0;
    for (const fs::path& part : rel) {
        const std::string name = PathToUtf8(part);
        if (name == "..") return -1;
        if (!name.empty() && name != ".") ++depth;
    }
    return depth;
}

} // namespace

AudioSongFields AudioSongFieldsFor(const std::string& utf8Path, const std::string& musicFolder)
{
    AudioSongFields f;
    f.filePath = utf8Path;
    const fs::path path = fs::u8path(utf8Path);
    f.fileName = PathToUtf8(path.filename());
    f.title = PathToUtf8(path.stem());
    try {
        const fs::path parent = path.parent_path();
        if (parent.empty()) return f;
        // The folder `up` levels above the song's folder names something only while it is
        // the music folder or inside it (-1: no bound known).
        const int depth = DepthBelowMusicFolder(parent, musicFolder);
        if (depth == 0) return f; // directly in the music folder: no album folder at all
        const auto nameOf = [depth](const fs::path& folder, int up) {
            return depth < 0 || up <= depth ? LastComponent(folder) : std::string();
        };
        const std::string p = LastComponent(parent);
        if (IsDiscFolderName(p)) {
            const fs::path grand = parent.parent_path();
            const fs::path great = grand.empty() ? fs::path() : grand.parent_path();
            const std::string g = nameOf(grand, 1);
            f.album = g.empty() ? p : g + " - " + p;
            f.artist = nameOf(great, 2);
        } else {
            f.album = p;
            f.artist = nameOf(parent.parent_path(), 1);
        }
    } catch (...) {
        // The song keeps what was set so far.
    }
    return f;
}

namespace {

/// One scan's run, from the stored keys to the last message.
class AudioScanRun {
public:
    AudioScanRun(const std::string& folder, DatabaseManager& db, AudioScanControl& control)
        : folder_(folder), db_(db), control_(control)
    {
    }

    AudioScanResult Run();

private:
    enum class Walk { Done, Stopped, Failed };
    Walk Collect();
    bool Import();
    void RestoreGenres();
    void Report(int percent, const std::string& message);

    const std::string& folder_;
    DatabaseManager& db_;
    AudioScanControl& control_;
    std::unordered_set<std::string> known_;
    std::vector<fs::path> candidates_;
    AudioScanResult r_;
    std::int64_t importStart_ = 0;
};

AudioScanRun::Walk AudioScanRun::Collect()
{
    known_.reserve(1024);
    candidates_.reserve(512);
    try {
        for (const std::string& stored : db_.getAllAudioPaths()) known_.insert(MakeAudioPathKey(stored));
    } catch (const std::exception& e) {
        control_.Error(std::string("performAudioScan: failed retrieving existing audio paths: ") + e.what());
    }
    r_.initial = known_.empty();

    ScanWalkHandlers walk;
    walk.beforeEntry = [&] { return !control_.StopRequested(); };
    walk.file = [&](const fs::directory_entry& entry) {
        try {
            if (!IsSupportedAudioExtension(AsciiLower(PathToUtf8(entry.path().extension())))) return;
            ++r_.totalOnDisk;
            const std::string utf8 = PathToUtf8(entry.path());
            if (utf8.empty()) {
                // A song's path is stored as text: a name that is not UTF-8 cannot be stored,
                // so it is named (escaped) instead of failing without a word.
                const std::string shown = EscapeInvalidUtf8(entry.path().native());
                LoggerUtils::LogWarning("performAudioScan: skipped a file whose name is not valid UTF-8: " +
                                        shown);
                AppendScanLog("audio scan: skipped file name that is not valid UTF-8: " + shown);
                ++r_.skipped;
                return;
            }
            if (r_.initial || !known_.count(MakeAudioPathKey(utf8)))
                candidates_.push_back(entry.path());
            else
                ++r_.alreadyStored;
        } catch (const std::exception& e) {
            LoggerUtils::LogError("performAudioScan counting: error accessing '" + PathToUtf8(entry.path()) +
                                  "': " + e.what());
            AppendScanLog("audio scan: skipped: " + PathToUtf8(entry.path()) + " | reason=" + e.what());
            ++r_.skipped;
        } catch (...) {
            LoggerUtils::LogError("performAudioScan counting: unknown error accessing '" +
                                  PathToUtf8(entry.path()) + "'");
            AppendScanLog("audio scan: skipped: " + PathToUtf8(entry.path()) + " | reason=unknown");
            ++r_.skipped;
        }
    };
    walk.skipped = [this](const fs::path& path, ScanWalkSkip why, const std::string& reason) {
        AppendScanLog(ScanWalkSkipLine("audio scan", path, why, reason));
        ++r_.skipped;
    };
    try {
        if (!WalkScanTree(fs::u8path(folder_), walk)) return Walk::Stopped;
    } catch (const fs::filesystem_error& e) {
        LoggerUtils::LogError("performAudioScan: counting phase failed at path '" + PathToUtf8(e.path1()) +
                              "': " + e.what());
        r_.failure = std::string("the music folder could not be read: ") + e.what();
        return Walk::Failed;
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("performAudioScan: counting phase exception: ") + e.what());
        r_.failure = std::string("the music folder could not be read: ") + e.what();
        return Walk::Failed;
    }
    r_.count = static_cast<int>(candidates_.size());
    return Walk::Done;
}

void AudioScanRun::Report(int percent, const std::string& message)
{
    const long long elapsed = (ScanClockNanos() - importStart_) / 1000000000LL;
    const long long remaining = percent < 1 ? 0 : (100 - percent) * elapsed / percent;
    control_.Progress(percent, message, FormatHms(elapsed), FormatHms(elapsed + remaining),
                      FormatHms(remaining));
}

bool AudioScanRun::Import()
{
    // One transaction per chunk through one statement; when the library cannot be opened
    // for that, every song goes in on its own through the data layer.
    AudioBulkInsert bulk(db_.getAudioDbPath(),
                         std::max<std::size_t>(50, DatabaseManager::chunkSizeForCount(candidates_.size())));
    std::string why;
    const bool bulkOpen = bulk.Open(&why);
    if (!bulkOpen) LoggerUtils::LogWarning("performAudioScan: songs stored one by one (" + why + ")");
    const char* verb = r_.initial ? "scanning" : "updating";
    for (const fs::path& path : candidates_) {
        if (control_.StopRequested())
            return false; // rows of committed chunks stay; the open chunk
                          // is committed when bulk goes
        ++r_.processed;
        const std::string utf8 = PathToUtf8(path);
        const AudioSongFields f = AudioSongFieldsFor(utf8, folder_);
        AudioFileReading reading;
        try {
            reading = ReadAudioFile(path);
        } catch (const std::exception& e) {
            LoggerUtils::LogError("performAudioScan: duration calc failed for '" + utf8 + "': " + e.what());
        }
        const double duration = reading.seconds > 0.0 ? reading.seconds : 0.0;
        // Stored all the same (the user may fix the file), with the length the bytes hold,
        // but never silently short or at 0 s.
        std::error_code ec;
        const bool emptyFile = duration == 0.0 && fs::file_size(path, ec) == 0 && !ec;
        const std::string damage = DamagedSongLine(utf8, reading, emptyFile);
        if (!damage.empty()) {
            AppendScanLog(damage);
            ++r_.damaged;
        }
        try {
            const bool ok = bulkOpen
                                ? bulk.Add(f.filePath, f.fileName, f.artist, f.album, f.title, duration)
                                : db_.addAudio(f.filePath, f.fileName, f.artist, f.album, f.title, duration);
            ok ? ++r_.inserted : ++r_.failed;
        } catch (const std::exception& e) {
            LoggerUtils::LogError("performAudioScan: addAudio exception for '" + utf8 + "': " + e.what());
            ++r_.failed;
        } catch (...) {
            LoggerUtils::LogError("performAudioScan: addAudio unknown exception for '" + utf8 + "'");
            ++r_.failed;
        }
        // Songs a failed chunk commit took back were counted stored: they failed.
        if (const int lost = static_cast<int>(bulk.TakeLostRows())) {
            r_.inserted -= lost;
            r_.failed += lost;
        }
        const int percent = static_cast<int>(static_cast<long long>(r_.processed) * 100 / r_.count);
        Report(percent, Printf("%s audio %d of %d", verb, r_.processed, r_.count));
    }
    bulk.Finish();
    if (const int lost = static_cast<int>(bulk.TakeLostRows())) {
        r_.inserted -= lost;
        r_.failed += lost;
    }
    return true;
}

void AudioScanRun::RestoreGenres()
{
    // A first scan into an empty library gives the songs the genres the backup kept for
    // their paths. So does any scan while a restore is still pending from an audio-library
    // delete, even when an interrupted scan has already filled part of the library; then
    // the genres given since are kept. A backup that cannot be opened ends the scan through
    // the caller's error path.
    const bool pending = db_.isGenreRestorePending();
    if (!r_.initial && !pending) return;
    int pairs = 0;
    if (db_.restoreGenresFromCache(pairs, /*keepExisting=*/!r_.initial)) {
        r_.genrePairs = pairs;
        AppendScanLog("audio genres restored | pairs=" + std::to_string(pairs));
    } else {
        LoggerUtils::LogWarning("Audio genre restore failed.");
    }
}

AudioScanResult AudioScanRun::Run()
{
    try {
        db_.initAudioDB();
    } catch (const std::exception& e) {
        control_.Progress(0, "Audio DB initialization failed.", kZero, kZero, kZero);
        control_.Error(std::string("performAudioScan: initAudioDB failed: ") + e.what());
        r_.failure = std::string("the audio library cannot be opened: ") + e.what();
        return r_;
    }
    const Walk walk = Collect();
    if (walk == Walk::Stopped) {
        r_.stopped = true;
        return r_;
    }
    if (walk == Walk::Failed) {
        control_.Progress(0, "Audio scan aborted (count failure).", kZero, kZero, kZero);
        return r_;
    }
    r_.ran = true;
    if (r_.totalOnDisk == 0) {
        control_.Progress(100, "No supported audio files found.", kZero, kZero, kZero);
        return r_;
    }
    const int existing = static_cast<int>(known_.size());
    if (!r_.initial && candidates_.empty()) {
        RestoreGenres();
        control_.Progress(
            100,
            Printf("No new audio files to add. (existing=%d total on disk=%d)", existing, r_.totalOnDisk),
            kZero, kZero, kZero);
        return r_;
    }
    if (r_.initial)
        control_.Progress(0, Printf("audio scan start | mode=initial | total=%d", r_.totalOnDisk), kZero,
                          kZero, kZero);
    else
        control_.Progress(0,
                          Printf("audio scan start | mode=update | total=%d | new=%d | existing=%d",
                                 r_.totalOnDisk, r_.count, existing),
                          kZero, kZero, kZero);
    importStart_ = ScanClockNanos();
    if (!Import()) {
        r_.stopped = true;
        return r_;
    }
    RestoreGenres();
    const std::string elapsed = FormatHms((ScanClockNanos() - importStart_) / 1000000000LL);
    AppendScanLog(Printf("audio scan complete | mode=%s total=%d stored=%d already stored=%d skipped=%d "
                         "damaged=%d errors=%d | elapsed=%s",
                         r_.initial ? "initial" : "update", r_.totalOnDisk, r_.inserted, r_.alreadyStored,
                         r_.skipped, r_.damaged, r_.failed, elapsed.c_str()));
    control_.Progress(100,
                      Printf("Audio Scan complete. Scan mode=%s Total=%d processed=%d inserted=%d skipped=%d "
                             "failed=%d",
                             r_.initial ? "initial" : "update", r_.totalOnDisk, r_.count, r_.inserted,
                             r_.totalOnDisk - r_.count, r_.failed),
                      elapsed, elapsed, kZero);
    return r_;
}

} // namespace

AudioScanResult RunAudioScan(const std::string& sourceFolder, DatabaseManager& db, AudioScanControl& control)
{
    AudioScanRun run(sourceFolder, db, control);
    return run.Run();
}
