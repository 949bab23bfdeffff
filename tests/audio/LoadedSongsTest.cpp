// When a load of the song list can keep what the browser holds: the same file at the same
// committed state, the same genre, and songs the browser still holds as they were loaded.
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

dbutil::FileStamp Stamp(std::uint32_t commits)
{
    dbutil::FileStamp stamp;
    stamp.valid = true;
    stamp.size = 8192;
    stamp.modifiedNs = 1000;
    stamp.changeCounter = commits;
    return stamp;
}

std::vector<int> Ids(const AudioBrowser& browser)
{
    std::vector<int> ids;
    for (const AudioTrack& t : browser.Library()) ids.push_back(t.id);
    return ids;
}

TEST(LoadedSongsTest, WhatWasLoadedStandsForTheSameFileStateAndGenreOnly)
{
    AudioBrowser browser;
    LoadedSongs loaded;
    EXPECT_FALSE(loaded.Reuse(browser, kFile, Stamp(1), -1)); // nothing loaded yet
    loaded.Load(browser, kFile, Stamp(1), -1, kEvery);
    EXPECT_TRUE(loaded.Reuse(browser, kFile, Stamp(1), -1));
    EXPECT_FALSE(loaded.Reuse(browser, kFile, Stamp(2), -1));                     // a commit since
    EXPECT_FALSE(loaded.Reuse(browser, "/other/audio_library.db", Stamp(1), -1)); // another file
    EXPECT_FALSE(loaded.Reuse(browser, kFile, Stamp(1), 7));                      // another genre
    dbutil::FileStamp unreadable = Stamp(1);
    unreadable.valid = false;
    loaded.Load(browser, kFile, unreadable, -1, kEvery);
    EXPECT_FALSE(loaded.Reuse(browser, kFile, unreadable, -1)); // a stamp that equals nothing

    // Songs given to the browser some other way are not what was loaded, whatever the file.
    loaded.Load(browser, kFile, Stamp(1), -1, kEvery);
    browser.SetLibrary({});
    EXPECT_FALSE(loaded.Reuse(browser, kFile, Stamp(1), -1));
    EXPECT_TRUE(browser.Library().empty());
}

TEST(LoadedSongsTest, EveryGenresSongsPutAsideComeBackUntilACommit)
{
    AudioBrowser browser;
    LoadedSongs loaded;
    loaded.Load(browser, kFile, Stamp(1), -1, kEvery);
    loaded.Load(browser, kFile, Stamp(1), 2, kRock);
    EXPECT_EQ(Ids(browser), std::vector<int>{2});
    ASSERT_TRUE(loaded.Reuse(browser, kFile, Stamp(1), -1));
    EXPECT_EQ(Ids(browser), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(browser.Rebuild({}).RowCount(), 3u);           // with their keys
    EXPECT_TRUE(loaded.Reuse(browser, kFile, Stamp(1), -1)); // and held as loaded

    loaded.Load(browser, kFile, Stamp(1), 2, kRock);
    EXPECT_FALSE(loaded.Reuse(browser, kFile, Stamp(2), -1)); // put aside before a commit
    EXPECT_FALSE(loaded.Reuse(browser, kFile, Stamp(1), -1)); // and dropped with it
    EXPECT_EQ(Ids(browser), std::vector<int>{2});

    // Only songs of every genre read at the same state are put aside.
    loaded.Load(browser, kFile, Stamp(3), -1, kEvery);
    loaded.Load(browser, kFile, Stamp(4), 2, kRock);
    EXPECT_FALSE(loaded.Reuse(browser, kFile, Stamp(4), -1));
}

} // namespace
