// When a load of the song list can keep what the browser holds: the same file at the same
// store revision, the same genre, and songs the browser still holds as they were loaded.
#include "audio/LoadedSongs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

AudioTrack Song(int id, const std::string& title)
{
    AudioTrack t;
    t.id = id;
    t.title = title;
    t.fileName = title + ".mp3";
    t.duration = 100.0 + id;
    return t;
}

const std::vector<AudioTrack> kEvery = {Song(1, "One"), Song(2, "Two"), Song(3, "Three")};
const std::vector<AudioTrack> kRock = {Song(2, "Two")};
const std::string kFile = "/db/audio_library.db";

std::vector<int> Ids(const AudioBrowser& browser)
{
    std::vector<int> ids;
    for (const AudioTrack& t : browser.Library()) ids.push_back(t.id);
    return ids;
}

TEST(LoadedSongsTest, WhatWasLoadedStandsForTheSameFileRevisionAndGenreOnly)
{
    AudioBrowser browser;
    LoadedSongs loaded;
    EXPECT_FALSE(loaded.Reuse(browser, kFile, 1, -1)); // nothing loaded yet
    loaded.Load(browser, kFile, 1, -1, kEvery);
    EXPECT_TRUE(loaded.Reuse(browser, kFile, 1, -1));
    EXPECT_FALSE(loaded.Reuse(browser, kFile, 2, -1));                     // a commit since
    EXPECT_FALSE(loaded.Reuse(browser, "/other/audio_library.db", 1, -1)); // another file
    EXPECT_FALSE(loaded.Reuse(browser, kFile, 1, 7));                      // another genre

    // Songs given to the browser some other way are not what was loaded, whatever the file.
    loaded.Load(browser, kFile, 1, -1, kEvery);
    browser.SetLibrary({});
    EXPECT_FALSE(loaded.Reuse(browser, kFile, 1, -1));
    EXPECT_TRUE(browser.Library().empty());
}

TEST(LoadedSongsTest, EveryGenresSongsPutAsideComeBackUntilACommit)
{
    AudioBrowser browser;
    LoadedSongs loaded;
    loaded.Load(browser, kFile, 1, -1, kEvery);
    loaded.Load(browser, kFile, 1, 2, kRock);
    EXPECT_EQ(Ids(browser), std::vector<int>{2});
    ASSERT_TRUE(loaded.Reuse(browser, kFile, 1, -1));
    EXPECT_EQ(Ids(browser), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(browser.Rebuild({}).RowCount(), 3u);           // with their keys
    EXPECT_TRUE(loaded.Reuse(browser, kFile, 1, -1));        // and held as loaded
    EXPECT_EQ(loaded.ReadCount(), 2u);                       // taken back, not read

    loaded.Load(browser, kFile, 1, 2, kRock);
    EXPECT_FALSE(loaded.Reuse(browser, kFile, 2, -1)); // put aside before a commit
    EXPECT_FALSE(loaded.Reuse(browser, kFile, 1, -1)); // and dropped with it
    EXPECT_EQ(Ids(browser), std::vector<int>{2});

    // Only songs of every genre read at the same state are put aside.
    loaded.Load(browser, kFile, 3, -1, kEvery);
    loaded.Load(browser, kFile, 4, 2, kRock);
    EXPECT_FALSE(loaded.Reuse(browser, kFile, 4, -1));
}

} // namespace
