/*
 * Saves repeated reads by tagging songs with path, revision and genre and comparing that tag with
 * the one wanted. Callers ask Reuse first and call Load when it returns false. Moving to a single
 * genre sets the full library aside, and Reuse can hand it back once.
 */
#include "audio/LoadedSongs.h"

#include <utility>

bool LoadedSongs::Reuse(AudioBrowser& browser, const std::string& path, std::uint64_t revision, int genreId)
{
    // Songs given to the browser some other way (emptied, read for another rule) say nothing
    // of where they came from, and are never taken for these.
    const SongSource wanted{path, revision, genreId};
    if (browser.LoadedFrom() == wanted) return true;
    const SongSource everyGenre{path, revision, -1};
    if (everyGenre_ && everyGenre_->source != everyGenre) everyGenre_.reset(); // a commit since
    if (genreId >= 0 || !everyGenre_) return false;
    // genreId is negative here, so this Load puts nothing aside and does not touch everyGenre_
    // while its songs are moved out.
    Load(browser, path, revision, genreId, std::move(everyGenre_->songs));
    everyGenre_.reset();
    return true;
}

void LoadedSongs::PutAsideEveryGenre(AudioBrowser& browser, const SongSource& next)
{
    const SongSource everyGenre{next.store, next.revision, -1};
    if (next.genreId >= 0 && browser.LoadedFrom() == everyGenre)
        everyGenre_ = PutAside{everyGenre, browser.ReleaseLibrary()};
}

void LoadedSongs::Load(AudioBrowser& browser, const std::string& path, std::uint64_t revision, int genreId,
                       std::vector<AudioTrack> tracks)
{
    ++reads_;
    SongSource source{path, revision, genreId};
    // Must precede SetLibrary, while LoadedFrom still names the old songs.
    PutAsideEveryGenre(browser, source);
    browser.SetLibrary(std::move(tracks), std::move(source));
}

void LoadedSongs::Load(AudioBrowser& browser, const std::string& path, std::uint64_t revision, int genreId,
                       KeyedSongs songs)
{
    SongSource source{path, revision, genreId};
    PutAsideEveryGenre(browser, source);
    browser.SetPreparedLibrary(std::move(songs), std::move(source));
}
