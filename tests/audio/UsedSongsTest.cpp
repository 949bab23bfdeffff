// The used-songs record against real used_songs.json files: keys, marking, the file's
// exact layout, loading damaged files, the music-folder rule and the rebuild reconcile.
#include "audio/UsedSongs.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using pictavo_test::ReadFile;
using pictavo_test::TempDir;
using pictavo_test::WriteFile;

namespace {

// Builds a track as the library would hold it. The file name is what follows the last slash or
// backslash, or the whole path when there is neither. The tests use id -1 for a song without an
// id, and the default 205 seconds shows as 03:25.
AudioTrack Song(int id, const std::string& artist, const std::string& title, const std::string& path = "",
                double seconds = 205)
{
    AudioTrack t;
    t.id = id;
    t.artist = artist;
    t.title = title;
    t.filePath = path;
    const size_t slash = path.find_last_of("/\\");
    t.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    t.duration = seconds;
    return t;
}

} // namespace

TEST(UsedSongs, WhichSongsCountAsUsedAfterMarking)
{
    // A marked song is known by up to three keys: its id, its artist and title, and its file name.
    // A probe counts as used when it shares any one of them, even if its id differs. Texts are
    // compared without regard to ASCII case, outer blanks or repeated blanks, so "  the   BAND "
    // equals "The Band".
    struct Case {
        const char* what;
        AudioTrack marked;
        AudioTrack probe;
        bool used;
    };
    const Case cases[] = {
        {"same id, other texts", Song(7, "A", "x"), Song(7, "B", "y", "/m/other.mp3"), true},
        {"other id, same artist and title", Song(7, "The Band", "Song"), Song(8, "  the   BAND ", "song"),
         true},
        {"no id, same artist and title", Song(-1, "Band", "Song"), Song(-1, "band", "SONG"), true},
        {"same file name", Song(-1, "", "", "/a/Track 1.mp3"), Song(-1, "", "", "/b/track 1.MP3"), true},
        {"file key from the path's last part", Song(-1, "", "", "C:\\m\\t.wav"), Song(9, "", "", "/x/T.wav"),
         true},
        // A song without id, artist and title never shares an empty artist|title key.
        {"blank songs of other files", Song(-1, "", "", "/a/one.mp3"), Song(-1, "", "", "/a/two.mp3"), false},
        {"blank id song against blank song", Song(3, "", "", "/a/one.mp3"), Song(-1, "", "", "/a/two.mp3"),
         false},
        {"different song", Song(7, "A", "x", "/a/x.mp3"), Song(8, "A", "y", "/a/y.mp3"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new store, so a key from an earlier case cannot make a probe look used.
        UsedSongsStore store;
        EXPECT_FALSE(store.IsUsed(c.probe)); // empty record
        ASSERT_EQ(store.Mark({c.marked}), 1);
        EXPECT_TRUE(store.IsUsed(c.marked));
        EXPECT_EQ(store.IsUsed(c.probe), c.used);
        // A probe prepared in advance must give the same answer as the track it was made from.
        EXPECT_EQ(store.IsUsed(MakeUsedSongProbe(c.probe)), c.used);
        EXPECT_EQ(store.Entries().front().key, MakeUsedSongKey(c.marked));
        // The key for an empty artist and title must never be recorded, or every untagged song
        // would count as used after the first one was marked.
        EXPECT_EQ(store.Keys().count("norm:|"), 0u);
    }
}

TEST(UsedSongs, MarkingRecordsEachSongOnceAndRemovingFreesAllItsKeys)
{
    UsedSongsStore store;
    const AudioTrack intro = Song(4, "Band", "Intro", "/m/Band/Intro.mp3", 205);
    // Song 5 has its own id but shares the artist and title key with the intro, so it adds no
    // entry.
    EXPECT_EQ(store.Mark({intro, intro, Song(5, "band", "intro")}), 1); // same song thrice
    EXPECT_EQ(store.Mark({intro}), 0);
    EXPECT_EQ(store.Mark({AudioTrack{}}), 0); // nothing identifies it
    ASSERT_EQ(store.Entries().size(), 1u);
    // When a song has an id, that becomes the key of its entry; the other keys serve only for
    // lookups.
    EXPECT_EQ(store.Entries()[0].key, "id:4");
    EXPECT_EQ(store.Entries()[0].display, "Intro - Band (03:25)");
    EXPECT_EQ(store.Keys().size(), 3u); // id, norm and file keys

    store.Mark({Song(6, "Other", "Two", "/m/two.mp3")});
    // Only row 0 exists in this list of two entries; rows 9 and -1 are ignored rather than failing
    // the call.
    store.RemoveEntries({0, 9, -1});
    ASSERT_EQ(store.Entries().size(), 1u);
    // These two probes have no id, so each can match only through a secondary key. Both must fail,
    // or a removed song would still count as used.
    EXPECT_FALSE(store.IsUsed(Song(-1, "band", "intro"))); // the norm key went with the entry
    EXPECT_FALSE(store.IsUsed(Song(-1, "", "", "/x/Intro.mp3")));
    EXPECT_TRUE(store.IsUsed(Song(-1, "other", "two")));
}

TEST(UsedSongs, TheKeysAMarkWouldAddAreTheEntriesItAddsAndCanBeTakenBack)
{
    UsedSongsStore store;
    store.Mark({Song(1, "Old", "Song", "/m/old.mp3")});
    // Already used, the same song twice, a second file of the same artist and title, and
    // one nothing identifies: only two entries would come.
    const std::vector<AudioTrack> show = {Song(1, "Old", "Song", "/m/old.mp3"),
                                          Song(2, "A", "One", "/m/a1.mp3"),
                                          Song(2, "A", "One", "/m/a1.mp3"),
                                          Song(3, "a", "one", "/m/a2.mp3"),
                                          AudioTrack{},
                                          Song(4, "B", "Two", "/m/b.mp3")};
    // The answer has to take account of songs earlier in the same list, not just of the record.
    // Song 3 has a new id, but song 2 has already claimed "a|one", so only id:2 and id:4 remain.
    const std::vector<std::string> keys = store.KeysMarkWouldAdd(show);
    EXPECT_EQ(keys, (std::vector<std::string>{"id:2", "id:4"}));
    EXPECT_EQ(store.Entries().size(), 1u); // asking marks nothing
    EXPECT_EQ(store.Mark(show), 2);
    std::vector<std::string> added;
    // Counting starts at 1 because entry 0 is the song marked before; new entries are appended
    // after it.
    for (std::size_t i = 1; i < store.Entries().size(); ++i) added.push_back(store.Entries()[i].key);
    EXPECT_EQ(added, keys);

    // Taking back works by entry key and returns the number of entries removed. Song 1 was marked
    // earlier and is not among the keys, so it stays.
    EXPECT_EQ(store.RemoveKeys(keys), 2);
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_TRUE(store.IsUsed(Song(1, "Old", "Song")));
    EXPECT_FALSE(store.IsUsed(Song(-1, "a", "one"))); // every key of a taken-back entry went
}

TEST(UsedSongs, DisplayText)
{
    EXPECT_EQ(FormatUsedSongDisplay(Song(1, "Band", "Intro", "", 205)), "Intro - Band (03:25)");
    // Without a title the file name minus its extension is shown, and the missing artist leaves
    // two blanks after the dash. 3725 seconds are 1 hour, 2 minutes and 5 seconds; the 205 seconds
    // above show no hours part.
    EXPECT_EQ(FormatUsedSongDisplay(Song(1, "", "", "/m/My Song.flac", 3725)), "My Song -  (01:02:05)");
}

TEST(UsedSongs, FileRoundTripInItsExactLayout)
{
    TempDir dir;
    const std::string path = dir.file("Pictavo/used_songs.json");
    UsedSongsStore store;
    // The second song has no id, so its entry is stored under the artist and title key instead.
    store.Mark({Song(4, "Band", "Intro", "/m/Band/Intro.mp3"), Song(-1, "Ünïcode", "Söng", "/m/s.mp3", 61)});
    ASSERT_EQ(store.Save(path, "/music"), UsedSongsStore::SaveResult::Saved);
    // The whole text is compared, which fixes the member order, the two-blank indent, letters
    // outside ASCII written as they are, and no newline at the end.
    EXPECT_EQ(ReadFile(path), "{\n"
                              "  \"audio_source_root\": \"/music\",\n"
                              "  \"songs\": [\n"
                              "    {\n"
                              "      \"display\": \"Intro - Band (03:25)\",\n"
                              "      \"key\": \"id:4\"\n"
                              "    },\n"
                              "    {\n"
                              "      \"display\": \"Söng - Ünïcode (01:01)\",\n"
                              "      \"key\": \"norm:Ünïcode|söng\"\n"
                              "    }\n"
                              "  ]\n"
                              "}");
    UsedSongsStore loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.Root(), "/music");
    ASSERT_EQ(loaded.Entries().size(), 2u);
    EXPECT_EQ(loaded.Entries()[1].key, "norm:Ünïcode|söng"); // only ASCII letters fold
    EXPECT_TRUE(loaded.IsUsed(Song(4, "", "")));
    // Id 99 is unknown, so the match comes from artist and title: the outer blanks go and S, N and
    // G fold, while the ö is already the same on both sides.
    EXPECT_TRUE(loaded.IsUsed(Song(99, " Ünïcode ", "SöNG")));

    UsedSongsStore empty;
    ASSERT_EQ(empty.Save(path, ""), UsedSongsStore::SaveResult::Saved);
    EXPECT_EQ(ReadFile(path), "{\n  \"audio_source_root\": \"\",\n  \"songs\": []\n}");
}

TEST(UsedSongs, LoadingAcceptsWhatItCanAndNeverComplains)
{
    // A repeated key keeps its first entry and an empty key is skipped, as is a list item that is
    // no object. A key of the wrong type ends the reading instead: id:1 before it is kept and id:3
    // after it is not.
    struct Case {
        const char* text;
        std::vector<std::string> keys;
        std::string root;
    };
    const Case cases[] = {
        {R"({"songs":[{"key":"id:1","display":"a"},{"key":"id:1","display":"b"},{"key":"","display":"c"}]})",
         {"id:1"},
         ""},
        {R"({"x":1,"songs":[7,{"display":"d","key":"file:a.mp3"}],"audio_source_root":"/m"})",
         {"file:a.mp3"},
         "/m"},
        {R"({"songs":[{"key":"id:1"},{"key":5},{"key":"id:3"}]})", {"id:1"}, ""}, // stops at the bad key
        {R"({"songs":{"key":"id:1"}})", {}, ""},
        {R"([{"key":"id:1"}])", {}, ""},
        {"{ not json", {}, ""},
        {"", {}, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(dir.file("used_songs.json"), c.text);
        UsedSongsStore store;
        store.Mark({Song(42, "old", "entry")}); // replaced by the load
        store.Load(dir.file("used_songs.json"));
        std::vector<std::string> keys;
        for (const auto& e : store.Entries()) keys.push_back(e.key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(store.Root(), c.root);
        // The file stores one key per entry, so a loaded record has just as many lookup keys as
        // entries; the secondary keys of a mark do not survive a save.
        EXPECT_EQ(store.Keys().size(), c.keys.size());
    }
    UsedSongsStore missing;
    EXPECT_FALSE(missing.Load(dir.file("nothing-here.json")));
    EXPECT_TRUE(missing.Entries().empty());
}

TEST(UsedSongs, AnotherMusicFolderEmptiesTheRecordAtTheNextSave)
{
    // Folders are compared without regard to slash direction, trailing slashes or case. An empty
    // folder on either side counts as no change. A shared beginning is not enough: Music2 and the
    // parent folder both count as different.
    struct Case {
        const char* stored;
        const char* now;
        bool kept;
    };
    const Case cases[] = {
        {"D:\\Music", "d:/music/", true},
        {"D:\\Music\\", "d:/music", true},
        {"/home/u/Music", "/home/u/Music//", true},
        {"/home/u/Music", "", true},
        {"", "/elsewhere", true},
        {"D:\\Music", "D:\\Music2", false},
        {"/home/u/Music", "/home/u", false},
    };
    TempDir dir;
    const std::string path = dir.file("used_songs.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.now);
        // Backslashes need escaping inside the JSON text.
        std::string escaped;
        for (char ch : std::string(c.stored))
            escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        WriteFile(path, "{\"audio_source_root\":\"" + escaped +
                            "\",\"songs\":[{\"key\":\"id:1\",\"display\":\"a\"}]}");
        UsedSongsStore store;
        ASSERT_TRUE(store.Load(path));
        // Loading keeps the entries whatever their folder; it is Save, given the current folder,
        // that empties the record. It does so in memory and on disk, so both are checked.
        ASSERT_EQ(store.Save(path, c.now), UsedSongsStore::SaveResult::Saved);
        EXPECT_EQ(store.Entries().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(store.Root(), c.now);
        UsedSongsStore reread;
        reread.Load(path);
        EXPECT_EQ(reread.Entries().size(), c.kept ? 1u : 0u);
    }
    EXPECT_EQ(MusicFolderKey("D:\\Music\\"), "d:/music");
    // The root folder keeps its only slash. Trimmed to an empty text, it could not be told from
    // having no folder set.
    EXPECT_EQ(MusicFolderKey("/"), "/");
}

TEST(UsedSongs, HeldRecordWritesNothingUntilTheRebuildIsReconciled)
{
    TempDir dir;
    const std::string path = dir.file("used_songs.json");
    UsedSongsStore store;
    store.Mark({Song(1, "A", "One", "/m/A/One.mp3")});
    ASSERT_EQ(store.Save(path, "/m"), UsedSongsStore::SaveResult::Saved);
    const std::string before = ReadFile(path);

    // Hold receives the library as it was before the rebuild, because the old ids mean nothing
    // afterwards. From here until Reconcile, Save must leave the file alone.
    store.Hold({Song(1, "A", "One", "/m/A/One.mp3")});
    EXPECT_TRUE(store.ReconcilePending());
    // Marking still works on the record in memory during a hold; only the writing is stopped.
    store.Mark({Song(2, "B", "Two", "/m/B/Two.mp3")});
    EXPECT_EQ(store.Save(path, "/m"), UsedSongsStore::SaveResult::Frozen);
    EXPECT_EQ(ReadFile(path), before);

    store.Reconcile({Song(10, "A", "One", "/m/A/One.mp3")});
    EXPECT_FALSE(store.SaveFrozen());
    EXPECT_EQ(store.Save(path, "/m"), UsedSongsStore::SaveResult::Saved);
    // Song One was found again by its path under id 10, so the stored key id:1 is out of date and
    // the file has to change.
    EXPECT_NE(ReadFile(path), before);
}

TEST(UsedSongs, RebuildKeepsOnlyMarksOfTheSameSongs)
{
    // The library before the delete, and what the rescan made of it: new ids in scan order.
    const std::vector<AudioTrack> before{
        Song(1, "A", "One", "/m/A/One.mp3"), Song(2, "B", "Two", "/m/B/Two.mp3"),
        Song(3, "C", "Three", "/m/C/Three.mp3"), Song(4, "D", "Moved", "/m/D/Moved.mp3")};
    const std::vector<AudioTrack> rebuilt{
        Song(1, "C", "Three", "/m/C/Three.mp3"),         // id 1 is another song now
        Song(2, "A", "One", "/M/a/one.MP3"),             // same path, other case
        Song(3, "D", "Moved", "/m/Elsewhere/Moved.mp3"), // same artist and title, other folder
        Song(4, "E", "New", "/m/E/New.mp3"),
    };
    // With the old library at hand, an entry can be matched by the path of its song. Without it,
    // only the stored key and display text are left to go by.
    struct Case {
        const char* what;
        std::vector<AudioTrack> marked;
        bool heldWithLibrary;
        std::vector<std::string> keptKeys;
    };
    // Marked song 1 has the path of rebuilt song 2, so its key becomes id:2. Marked song 2 is
    // gone, and although id 2 exists again it now names another song, so that mark is dropped. A
    // file key alone is dropped too, even with a file of that name in the rebuilt library.
    const Case cases[] = {
        {"same path keeps, re-keyed", {before[0]}, true, {"id:2"}},
        {"same artist and title keeps", {before[3]}, true, {"id:3"}},
        {"an id now used by another song does not keep", {before[1]}, true, {}},
        {"order kept", {before[3], before[0], before[2]}, true, {"id:3", "id:2", "id:1"}},
        {"entries from an earlier session match by their display", {before[2]}, false, {"id:1"}},
        {"gone song of an earlier session", {before[1]}, false, {}},
        {"norm entry matches by artist and title", {Song(-1, "a", "ONE")}, false, {"id:2"}},
        {"file entry cannot be matched", {Song(-1, "", "", "/m/E/New.mp3")}, false, {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UsedSongsStore store;
        store.Mark(c.marked);
        if (!c.heldWithLibrary) {
            // As after a restart: only the stored key and display text are known.
            store.Save(dir.file("u.json"), "/m");
            // Loading into the same store replaces its entries and so discards the secondary keys
            // that Mark had added.
            store.Load(dir.file("u.json"));
        }
        store.Hold(c.heldWithLibrary ? before : std::vector<AudioTrack>{});
        store.Reconcile(rebuilt);
        std::vector<std::string> keys;
        for (const auto& e : store.Entries()) keys.push_back(e.key);
        EXPECT_EQ(keys, c.keptKeys);
        EXPECT_EQ(store.Keys().size(), c.keptKeys.size());
        EXPECT_FALSE(store.ReconcilePending());
        // Checked from the library's side as well: a rebuilt song counts as used exactly when its
        // own key was kept, so no leftover old key can mark a wrong song.
        for (const AudioTrack& t : rebuilt)
            EXPECT_EQ(store.IsUsed(t), std::find(keys.begin(), keys.end(), MakeUsedSongKey(t)) != keys.end())
                << t.title;
    }
}

TEST(UsedSongs, AHoldSurvivesARestartAndReconcilesAtTheNextScan)
{
    TempDir dir;
    const std::string path = dir.file("used_songs.json");
    const std::string holdPath = dir.file("used_songs.hold.json");
    const std::vector<AudioTrack> before{Song(1, "A", "One", "/m/A/One.mp3"),
                                         Song(2, "B", "Two", "/m/B/Two.mp3")};
    {
        UsedSongsStore store;
        store.Mark(before);
        // The record is saved before the hold begins, since a held store refuses to write it. The
        // hold goes to a file of its own.
        ASSERT_EQ(store.Save(path, "/m"), UsedSongsStore::SaveResult::Saved);
        store.Hold(before);
        ASSERT_TRUE(store.SaveHold(holdPath));
        // The program ends here, before any scan rebuilt the library.
    }
    const std::string stored = ReadFile(path);

    // The next start: the hold goes on, nothing is written until the rebuild is reconciled.
    UsedSongsStore store;
    store.Load(path);
    // Load brings back only the entries; the hold comes from its own file and freezes saving
    // again, as it was before the restart.
    ASSERT_TRUE(store.ResumeHold(holdPath));
    EXPECT_TRUE(store.ReconcilePending());
    EXPECT_EQ(store.Save(path, "/m"), UsedSongsStore::SaveResult::Frozen);
    EXPECT_EQ(ReadFile(path), stored);

    // Rebuilt with new ids: the marks follow their songs by path, not by the old ids.
    const std::vector<AudioTrack> rebuilt{Song(1, "B", "Two", "/m/B/Two.mp3"),
                                          Song(7, "A", "One", "/m/A/One.mp3")};
    // Reconcile returns how many marks were kept. Song A moves from id 1 to 7 and song B from 2 to
    // 1, and the entries stay in the order of marking, not of the scan. Going by the old ids would
    // have taken id:1 for song A.
    EXPECT_EQ(store.Reconcile(rebuilt), 2);
    std::vector<std::string> keys;
    for (const auto& e : store.Entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id:7", "id:1"}));
    EXPECT_EQ(store.Save(path, "/m"), UsedSongsStore::SaveResult::Saved);

    // No hold file: nothing is resumed and the record stays as loaded.
    UsedSongsStore plain;
    plain.Load(path);
    EXPECT_FALSE(plain.ResumeHold(dir.file("absent.hold.json")));
    EXPECT_FALSE(plain.ReconcilePending());
    EXPECT_EQ(plain.Entries().size(), 2u);

    // A damaged hold is kept aside and resumes nothing.
    WriteFile(holdPath, "{\"songs\":[{\"key\":");
    // The text breaks off in the middle of an entry. Resuming must not freeze the record on such a
    // file, so no reconcile is pending afterwards.
    EXPECT_FALSE(plain.ResumeHold(holdPath));
    EXPECT_FALSE(plain.ReconcilePending());
    EXPECT_TRUE(std::filesystem::exists(holdPath + ".corrupt"));
}

TEST(UsedSongs, ADamagedFileIsKeptAsideWithEveryEntry)
{
    TempDir dir;
    const std::string path = dir.file("used_songs.json");
    std::vector<AudioTrack> songs;
    for (int i = 1; i <= 200; ++i) songs.push_back(Song(i, "Artist", "Song " + std::to_string(i)));
    UsedSongsStore store;
    store.Mark(songs);
    ASSERT_EQ(store.Save(path, "/m"), UsedSongsStore::SaveResult::Saved);
    std::string text = ReadFile(path);
    // The last byte is the closing brace of the outer object, so the text no longer parses
    // although every entry is still in it.
    text.pop_back(); // one byte cut off the end
    WriteFile(path, text);

    UsedSongsStore reread;
    std::string keptAs;
    // The second argument receives the path under which the damaged file was kept, so that a
    // caller can name it.
    reread.Load(path, &keptAs);
    EXPECT_EQ(keptAs, path + ".corrupt");
    EXPECT_EQ(ReadFile(keptAs), text); // all 200 entries are still there for the user
    // The next save cannot reach the kept copy.
    reread.Mark({Song(500, "New", "Song")});
    ASSERT_EQ(reread.Save(path, "/m"), UsedSongsStore::SaveResult::Saved);
    EXPECT_EQ(ReadFile(keptAs), text);

    // A second damage gets the next number; a readable file is left where it is.
    WriteFile(path, "[1,2]");
    // "[1,2]" is valid JSON but not an object, so it is treated as damaged too. The first kept
    // copy still has its name, so this one gets the next number.
    reread.Load(path, &keptAs);
    EXPECT_EQ(keptAs, path + ".corrupt.2");
    WriteFile(path, R"({"songs":[]})");
    EXPECT_TRUE(reread.Load(path, &keptAs));
    // The variable still held the name from the previous load; a readable file has to clear it, or
    // the caller would report damage again.
    EXPECT_EQ(keptAs, "");
    EXPECT_TRUE(std::filesystem::exists(path));
}
