#include "audio/LoadedSongs.h"

#include <utility>

bool LoadedSongs::Holds(const AudioBrowser& browser, const Source& source) const
{
    // Songs given to the browser some other way (emptied, read for another rule) are not
    // what was loaded here, whatever the file says.
    return held_ && *held_ == source && heldGeneration_ == browser.LibraryGeneration();
}

bool LoadedSongs::Reuse(AudioBrowser& browser, const std::string& path, const dbutil::FileStamp& stamp,
                        int genreId)
{
    const Source wanted{path, stamp, genreId};
    if (Holds(browser, wanted)) return true;
    const Source everyGenre{path, stamp, -1};
    if (everyGenre_ && !(everyGenre_->source == everyGenre)) everyGenre_.reset(); // a commit since
    if (genreId >= 0 || !everyGenre_) return false;
    Load(browser, path, stamp, genreId, std::move(everyGenre_->songs));
    everyGenre_.reset();
    return true;
}

void LoadedSongs::PutAsideEveryGenre(AudioBrowser& browser, const Source& next)
{
    const Source everyGenre{next.path, next.stamp, -1};
    if (next.genreId >= 0 && Holds(browser, everyGenre))
        everyGenre_ = PutAside{everyGenre, browser.ReleaseLibrary()};
}

void LoadedSongs::Load(AudioBrowser& browser, const std::string& path, const dbutil::FileStamp& stamp,
                       int genreId, std::vector<AudioTrack> tracks)
{
    const Source source{path, stamp, genreId};
    PutAsideEveryGenre(browser, source);
    browser.SetLibrary(std::move(tracks));
    Remember(browser, source);
}

void LoadedSongs::Load(AudioBrowser& browser, const std::string& path, const dbutil::FileStamp& stamp,
                       int genreId, KeyedSongs songs)
{
    const Source source{path, stamp, genreId};
    PutAsideEveryGenre(browser, source);
    browser.SetPreparedLibrary(std::move(songs));
    Remember(browser, source);
}

void LoadedSongs::Remember(const AudioBrowser& browser, const Source& source)
{
    held_ = source;
    heldGeneration_ = browser.LibraryGeneration();
}
