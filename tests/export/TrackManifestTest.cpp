/*
 * Checks the JSON manifest that records, for every exported song, its file name, source, artist,
 * title and display name. The tests cover both directions: entries are made and written, and
 * manifests, many of them malformed by hand, are read back as display names, sources or a play
 * order. The readers differ on purpose-built input in where they search and how they treat bad
 * elements, so each has its own cases. A loader with a single known song replaces the library,
 * which keeps the results independent of any database.
 */
#include "export/LibraryNameLookup.h"
#include "export/TrackManifest.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;
namespace fs = std::filesystem;

namespace {

// The loader is shared by the whole program, so TearDown has to take it out again for tests that
// follow.
class Manifest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryRowsLoader([] {
            return std::vector<LibraryNameRow>{
                {"/lib/Known/Album/known.mp3", "known.mp3", "Library Artist", "Library Title"},
            };
        });
    }
    void TearDown() override { SetLibraryRowsLoader(nullptr); }
};

AudioTrack Song(const std::string& path, const std::string& name, const std::string& artist,
                const std::string& title)
{
    AudioTrack t;
    t.filePath = path;
    t.fileName = name;
    t.artist = artist;
    t.title = title;
    return t;
}

} // namespace

TEST_F(Manifest, LayoutIsExactAndWrittenThroughARename)
{
    TempDir dir;
    // The position in the list gives the number prefix. A song without path and name gets a file
    // name made from its title, or from "track" if that is empty too, with .wav added.
    const std::vector<TrackManifestEntry> entries = MakeTrackManifestEntries(
        {
            Song("/m/Band/A/one.mp3", "one.mp3", "Band", "One \"Live\""),
            Song("/m/known.mp3", "known.mp3", "Some Artist", ""), // library fills both
            Song("", "", "", "Intro"),
            Song("", "", "", ""),
            Song("/m/x/y/caf\xC3\xA9.wav", "caf\xC3\xA9.wav", "", "Caf\xC3\xA9\\Bar"),
        },
        "");
    ASSERT_TRUE(WriteTrackManifestEntries(dir.path(), entries));
    // Compared byte for byte: keys in alphabetical order, two spaces per level, no newline at the
    // end. Quotes and backslashes are escaped, while UTF-8 letters are written as they are.
    const std::string expected = "{\n"
                                 "  \"files\": [\n"
                                 "    {\n"
                                 "      \"artist\": \"Band\",\n"
                                 "      \"display\": \"One \\\"Live\\\" - Band\",\n"
                                 "      \"file\": \"0001_one.mp3\",\n"
                                 "      \"source\": \"/m/Band/A/one.mp3\",\n"
                                 "      \"title\": \"One \\\"Live\\\"\"\n"
                                 "    },\n"
                                 "    {\n"
                                 "      \"artist\": \"Library Artist\",\n"
                                 "      \"display\": \"Library Title - Library Artist\",\n"
                                 "      \"file\": \"0002_known.mp3\",\n"
                                 "      \"source\": \"/m/known.mp3\",\n"
                                 "      \"title\": \"Library Title\"\n"
                                 "    },\n"
                                 "    {\n"
                                 "      \"artist\": \"\",\n"
                                 "      \"display\": \"Intro\",\n"
                                 "      \"file\": \"0003_Intro.wav\",\n"
                                 "      \"source\": \"\",\n"
                                 "      \"title\": \"Intro\"\n"
                                 "    },\n"
                                 "    {\n"
                                 "      \"artist\": \"\",\n"
                                 "      \"display\": \"track\",\n"
                                 "      \"file\": \"0004_track.wav\",\n"
                                 "      \"source\": \"\",\n"
                                 "      \"title\": \"track\"\n"
                                 "    },\n"
                                 "    {\n"
                                 "      \"artist\": \"\",\n"
                                 "      \"display\": \"Caf\xC3\xA9\\\\Bar\",\n"
                                 "      \"file\": \"0005_caf\xC3\xA9.wav\",\n"
                                 "      \"source\": \"/m/x/y/caf\xC3\xA9.wav\",\n"
                                 "      \"title\": \"Caf\xC3\xA9\\\\Bar\"\n"
                                 "    }\n"
                                 "  ],\n"
                                 "  \"version\": 1\n"
                                 "}";
    EXPECT_EQ(ReadFile(dir.file("ptv_tracks.json")), expected);
    EXPECT_FALSE(fs::exists(dir.file("ptv_tracks.json.tmp")));

    // An empty list is a valid manifest and replaces the earlier one, so songs from a previous
    // export do not linger.
    ASSERT_TRUE(WriteTrackManifestEntries(dir.path(), {}));
    EXPECT_EQ(ReadFile(dir.file("ptv_tracks.json")), "{\n  \"files\": [],\n  \"version\": 1\n}");
    // Four digits are a minimum width, not a limit.
    EXPECT_EQ(MakeOrderPrefix(10000), "10000_");
}

// Three ways to fail: text that cannot be encoded, a target that cannot be replaced, and a folder
// that cannot be written. Each must return false and leave what was there before.
TEST_F(Manifest, FailedWriteKeepsTheOldFile)
{
    TempDir dir;
    WriteFile(dir.file("ptv_tracks.json"), "old");
    const std::vector<TrackManifestEntry> bad = {{"", "bad\xFF.mp3", "", "t", "t"}}; // not UTF-8: refused
    EXPECT_FALSE(WriteTrackManifestEntries(dir.path(), bad));
    EXPECT_EQ(ReadFile(dir.file("ptv_tracks.json")), "old");

    TempDir blocked; // the rename cannot replace a folder: nothing half-written stays behind
    // Putting a file below this path makes ptv_tracks.json a folder with content, which a rename
    // cannot overwrite.
    WriteFile(blocked.file("ptv_tracks.json/keep"), "x");
    const std::vector<TrackManifestEntry> ok = {{"", "ok.mp3", "", "t", "t"}};
    EXPECT_FALSE(WriteTrackManifestEntries(blocked.path(), ok));
    EXPECT_FALSE(fs::exists(blocked.file("ptv_tracks.json.tmp")));
    EXPECT_EQ(ReadFile(blocked.file("ptv_tracks.json/keep")), "x");

    // Without write permission on the folder no new file can be created in it, though the old one
    // can still be read.
    chmod(dir.path().c_str(), 0500);
    // Root passes this check in spite of the mode, and the write would then succeed.
    if (access(dir.path().c_str(), W_OK) != 0) { // not when running as root
        EXPECT_FALSE(WriteTrackManifestEntries(dir.path(), ok));
        EXPECT_EQ(ReadFile(dir.file("ptv_tracks.json")), "old");
    }
    // Permission is given back so that the temporary folder can be cleaned up. No ASSERT stands in
    // between, so this line is reached even if an expectation fails.
    chmod(dir.path().c_str(), 0700);
}

// Names come from the library if the song is known there, then from the folder layout, then from
// the file name alone.
TEST_F(Manifest, ForFilesUsesLibraryThenFolderLayout)
{
    TempDir dir;
    // The first source path is not the library's own, so it is found by its name. The second is
    // unknown and takes "Artist" from two folders up. The third has no folders, so its display
    // name has no artist part.
    ASSERT_TRUE(
        WriteTrackManifestForFiles(dir.path(), {{"0001_known.mp3", "/elsewhere/known.mp3"},
                                                {"0002_05 Song.mp3", "C:/Music/Artist/Album/05 Song.mp3"},
                                                {"0003_solo.mp3", "solo.mp3"}}));
    std::map<std::string, std::string> names;
    ASSERT_TRUE(ReadTrackDisplayNames(dir.path(), names));
    EXPECT_EQ(names["0001_known.mp3"], "Library Title - Library Artist");
    EXPECT_EQ(names["0002_05 Song.mp3"], "05 Song - Artist");
    EXPECT_EQ(names["0003_solo.mp3"], "solo");

    // Each entry keeps where its copy came from, so the song behind a copy can be found again.
    const auto sources = ReadTrackManifestSources(dir.path());
    // The size is asserted first because the next check reads index 1.
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[1],
              (std::pair<std::string, std::string>{"0002_05 Song.mp3", "C:/Music/Artist/Album/05 Song.mp3"}));
    TempDir old; // written before sources were kept: names with empty sources
    // A missing source gives an empty string. The plain string and the entry with a numeric file
    // are passed over without failing the others.
    WriteFile(old.file("tracks.json"), "{\"files\":[{\"file\":\"a.mp3\"},\"b.mp3\",{\"file\":5}]}");
    EXPECT_EQ(ReadTrackManifestSources(old.path()),
              (std::vector<std::pair<std::string, std::string>>{{"a.mp3", ""}}));
    // The valid tracks.json is still there, but a broken ptv_tracks.json takes precedence and
    // yields nothing instead of falling back.
    WriteFile(old.file("ptv_tracks.json"), "{\"files\":[");
    EXPECT_TRUE(ReadTrackManifestSources(old.path()).empty());
}

// Each row gives a manifest text, the expected return value and the names expected in the map,
// because a failed read can still leave names behind.
TEST_F(Manifest, DisplayNameReaderOverMalformedFiles)
{
    struct Row {
        const char* text;
        bool result;
        std::map<std::string, std::string> names;
    };
    // Without a display value the name is title, " - " and artist, even if the title is empty. A
    // field of the wrong type ends the read with false but keeps the entries before it, and a null
    // artist counts as wrong even beside a good display value. Valid JSON without a usable entry
    // also returns false, and for a repeated file the last entry wins.
    const Row rows[] = {
        {"{\"files\":[{\"file\":\"a.mp3\",\"display\":\"A\"}]}", true, {{"a.mp3", "A"}}},
        {"{\"files\":[{\"file\":\"a.mp3\",\"title\":\"\",\"artist\":\"X\"}]}", true, {{"a.mp3", " - X"}}},
        {"{\"files\":[{\"file\":\"a.mp3\",\"display\":\"A\"},{\"file\":\"b.mp3\",\"display\":5}]}",
         false,
         {{"a.mp3", "A"}}},
        {"{\"files\":[{\"file\":\"a.mp3\",\"display\":\"A\",\"artist\":null}]}", false, {}},
        {"{\"files\":[\"a.mp3\", 3, {\"file\":\"\",\"display\":\"x\"}]}", false, {}},
        {"[\"a.mp3\"]", false, {}},
        {"{\"files\":{}}", false, {}},
        {"{\"files\":[]} trailing", false, {}},
        {"{\"files\":[", false, {}},
        {"", false, {}},
        {"{\"files\":[{\"file\":\"a.mp3\",\"display\":\"A\"},{\"file\":\"a.mp3\",\"display\":\"B\"}]}",
         true,
         {{"a.mp3", "B"}}},
    };
    for (const auto& r : rows) {
        // A new folder and a new map per row keep one row's names from reaching the next.
        TempDir dir;
        WriteFile(dir.file("ptv_tracks.json"), r.text);
        std::map<std::string, std::string> names;
        EXPECT_EQ(ReadTrackDisplayNames(dir.path(), names), r.result) << r.text;
        EXPECT_EQ(names, r.names) << r.text;
    }
    TempDir both;
    WriteFile(both.file("ptv_tracks.json"), "{\"files\":[{\"file\":\"p\",\"display\":\"P\"}]}");
    WriteFile(both.file("tracks.json"), "{\"files\":[{\"file\":\"t\",\"display\":\"T\"}]}");
    std::map<std::string, std::string> names;
    // When both files exist only ptv_tracks.json is read: the two are not merged.
    ASSERT_TRUE(ReadTrackDisplayNames(both.path(), names));
    EXPECT_EQ(names.count("p"), 1u);
    EXPECT_EQ(names.count("t"), 0u);
    TempDir legacy;
    WriteFile(legacy.file("tracks.json"), "{\"files\":[{\"file\":\"t\",\"display\":\"T\"}]}");
    EXPECT_TRUE(ReadTrackDisplayNames(legacy.path(), names));
    TempDir audioOnly; // the audio subfolder is not searched
    WriteFile(audioOnly.file("audio/ptv_tracks.json"), "{\"files\":[{\"file\":\"t\",\"display\":\"T\"}]}");
    EXPECT_FALSE(ReadTrackDisplayNames(audioOnly.path(), names));
}

// loadTrackOrder scans for audio files just when there is no manifest, whereas ListTrackOrder also
// lists the audio folder when the manifest gives no names.
TEST_F(Manifest, TrackOrderReaders)
{
    { // Object and string elements, in manifest order; the audio subfolder's manifest counts.
        TempDir dir;
        // 0002 comes before 0001 here, so a reader that sorted the names would fail. The number
        // and the empty file name are skipped.
        WriteFile(dir.file("audio/tracks.json"),
                  "{\"files\":[{\"file\":\"0002_b.mp3\"},\"0001_a.mp3\",7,{\"file\":\"\"}]}");
        std::vector<std::string> names;
        ASSERT_TRUE(loadTrackOrder(dir.path(), names));
        EXPECT_EQ(names, (std::vector<std::string>{"0002_b.mp3", "0001_a.mp3"}));
    }
    { // A top-level array.
        TempDir dir;
        WriteFile(dir.file("ptv_tracks.json"), "[\"z.mp3\",\"a.mp3\"]");
        std::vector<std::string> names;
        ASSERT_TRUE(ListTrackOrder(dir.path(), names));
        EXPECT_EQ(names, (std::vector<std::string>{"z.mp3", "a.mp3"}));
    }
    { // An empty or broken manifest: no scan in loadTrackOrder; ListTrackOrder lists audio/.
        for (const char* text : {"{\"files\":[]}", "{broken", "{\"version\":1}"}) {
            TempDir dir;
            WriteFile(dir.file("ptv_tracks.json"), text);
            WriteFile(dir.file("audio/b.mp3"), "x");
            WriteFile(dir.file("audio/a.WAV"), "x");
            WriteFile(dir.file("audio/c.flac"), "x");
            // The leftover entry shows that a failed load clears the vector.
            std::vector<std::string> names{"stale"};
            EXPECT_FALSE(loadTrackOrder(dir.path(), names)) << text;
            EXPECT_TRUE(names.empty());
            ASSERT_TRUE(ListTrackOrder(dir.path(), names)) << text;
            // c.flac is missing from this listing, although the scan without a manifest in the
            // next block does include flac files.
            EXPECT_EQ(names, (std::vector<std::string>{"a.WAV", "b.mp3"})) << text;
        }
    }
    { // No manifest: audio/ and the base folder, flac included, sorted, no duplicates.
        TempDir dir;
        WriteFile(dir.file("audio/song.FLAC"), "x");
        WriteFile(dir.file("audio/same.mp3"), "x");
        WriteFile(dir.file("same.mp3"), "x");
        WriteFile(dir.file("Top.wav"), "x");
        WriteFile(dir.file("notes.txt"), "x");
        std::vector<std::string> names;
        ASSERT_TRUE(loadTrackOrder(dir.path(), names));
        // The names carry no folder, so same.mp3 from both places appears once. Sorting is by
        // bytes, which puts the uppercase T first.
        EXPECT_EQ(names, (std::vector<std::string>{"Top.wav", "same.mp3", "song.FLAC"}));
    }
    {
        TempDir dir;
        std::vector<std::string> names;
        // With no manifest and no audio files there is nothing to list, and the result is false.
        EXPECT_FALSE(ListTrackOrder(dir.path(), names));
    }
}
