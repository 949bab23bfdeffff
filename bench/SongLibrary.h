#pragma once
// The 20,000-song library with genres that the audio list's benchmarks search: 1,000
// artists with four albums each, titles of three common words, five genres spread over
// the songs; stored alone, or with its files on disk. Header-only: each benchmark is its
// own program.
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "support/SongFiles.h"
#include "support/TestEnv.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace pictavo_bench {

inline constexpr int kSongs = 20000;

inline const char* const kWords[] = {"love",  "night", "blue",  "river", "fire",  "heart", "road",   "rain",
                                     "dream", "light", "dance", "gold",  "storm", "home",  "summer", "stone",
                                     "wild",  "city",  "moon",  "sky",   "time",  "ocean", "shadow", "echo"};

inline std::string Words(std::mt19937& rng, int count)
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

/// One song of the library: its stored fields, its path under the library's root folder.
struct LibrarySong {
    std::string artist, album, title, file, path;
    double duration = 0;
};

/// Calls visit for each of the kSongs songs (1,000 artists, 4 albums each), the same songs
/// every time, their paths under root.
template <typename Visit>
void ForEachLibrarySong(const std::string& root, Visit visit)
{
    std::mt19937 rng(11);
    for (int i = 0; i < kSongs; ++i) {
        LibrarySong song;
        song.artist = "Artist " + std::to_string(i / 20) + " " + Words(rng, 1);
        song.album = Words(rng, 2) + " " + std::to_string(i / 5);
        song.title = Words(rng, 3);
        song.file = song.title + " " + std::to_string(i) + ".mp3";
        song.path = root + "/" + song.artist + "/" + song.album + "/" + song.file;
        song.duration = 120.0 + static_cast<double>(rng() % 240);
        visit(i, song);
    }
}

/// Writes the kSongs songs, their paths under root, and five genres spread over them into
/// the audio library at audioDbPath, whose tables exist, with one transaction.
inline void WriteSongLibrary(const std::string& audioDbPath, const std::string& root = "/music")
{
    sqlite3* h = nullptr;
    sqlite3_open(audioDbPath.c_str(), &h);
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
    ForEachLibrarySong(root, [&](int i, const LibrarySong& s) {
        sqlite3_bind_text(song, 1, s.path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(song, 2, s.file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(song, 3, s.artist.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(song, 4, s.album.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(song, 5, s.title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(song, 6, s.duration);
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
    });
    sqlite3_finalize(song);
    sqlite3_finalize(genre);
    sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

/// The kSongs songs as files under a folder of /tmp, made once and kept between runs: one
/// silent MP3 of three minutes and a hard link to it for every song, so a scan walks the
/// whole library and a show copies and reads real files. Gives the folder, "" when it
/// cannot be made.
inline std::string SongFilesFolder()
{
    const std::filesystem::path base = "/tmp/pictavo-bench-songs20k";
    const std::string root = (base / "Music").string();
    if (std::filesystem::exists(base / "complete")) return root;
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    std::filesystem::create_directories(base, ec);
    const std::string first = (base / "song.mp3").string();
    pictavo_test::SilentMp3 mp3;
    mp3.bitratesKbps = {32};
    mp3.frameCount = 180 * 44100 / pictavo_test::kMp3SamplesPerFrame;
    if (!pictavo_test::WriteSilentMp3(first, mp3)) return {};
    bool ok = true;
    ForEachLibrarySong(root, [&](int, const LibrarySong& s) {
        const std::filesystem::path path = std::filesystem::u8path(s.path);
        std::filesystem::create_directories(path.parent_path(), ec);
        std::filesystem::create_hard_link(first, path, ec);
        ok = ok && !ec;
    });
    if (!ok) return {};
    std::ofstream(base / "complete") << "x";
    return root;
}

/// The library of WriteSongLibrary in a folder of its own, made once; the folder lives as
/// long as the process.
inline DatabaseManager* LibraryWithGenres()
{
    static std::unique_ptr<pictavo_test::TempDir> dir;
    static DatabaseManager* db = nullptr;
    if (db) return db;
    dir = std::make_unique<pictavo_test::TempDir>();
    db = DatabaseManager::getInstance();
    db->setDatabaseFolder(dir->path());
    db->initAudioDB();
    WriteSongLibrary(db->getAudioDbPath());
    return db;
}

} // namespace pictavo_bench
