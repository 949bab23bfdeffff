#pragma once
// The record of songs already used in a show and the user's own genre names, with their
// files, and "View Used Songs". The rules and the files live in audio/UsedSongs and
// audio/UserGenres; this controller hands them the page's state and says what happened.
#include "audio/AudioTrack.h"
#include "audio/UsedSongs.h"
#include "frame/PageController.h"

#include <functional>
#include <string>
#include <vector>

class BaseFrame;
class DatabaseManager;
class SettingsSession;

/// What the used songs need of the song browser.
struct UsedSongsLinks {
    /// The library as the page has loaded it.
    std::function<const std::vector<AudioTrack>&()> loadedLibrary;
    /// Whether the available list is in No-Genre mode.
    std::function<bool()> noGenre;
    /// The available list shows the used marks as they now are.
    std::function<void()> refreshViews;
};

class UsedSongsController final : public PageController {
public:
    UsedSongsController(BaseFrame& view, DatabaseManager* db, SettingsSession& settings,
                        UsedSongsLinks links);

    void BindRoutes(ViewPage page, EventRoutes& eventRoutes) override;

    /// Replaces the user's genre names with the names in user_genres.json.
    void LoadUserGenres();
    /// Writes the user's genre names to user_genres.json.
    void SaveUserGenres();
    /// Replaces the used-songs record with used_songs.json, and resumes a hold that a
    /// restart interrupted.
    void LoadUsedSongs();
    /// Writes the used-songs record (nothing while it is held for an audio-library rebuild).
    void SaveUsedSongs();
    /// Records the songs as used and saves when any was new.
    void MarkSongsUsed(const std::vector<AudioTrack>& tracks);
    bool IsSongUsed(const AudioTrack& track) const;
    /// The audio library is about to be deleted: the record stops saving and remembers
    /// which songs its entries mean, until the next audio scan reconciles it.
    void HoldUsedSongsForRebuild();
    /// After the audio scan that rebuilt the library: keeps the used marks of the songs
    /// that are still there, saves and says so in the status bar.
    void ReconcileUsedSongsAfterRebuild();
    /// Drops used_songs.hold.json once used_songs.json is current again.
    void RemoveUsedSongsHold();
    /// "Used Songs: ... of ..." in the status bar, counted against the stored library.
    void ShowUsedSongsStatus();

    /// The record itself (keys, the ordered list, the folder it belongs to, the rebuild hold).
    UsedSongsStore& Store() { return store_; }
    const UsedSongsStore& Store() const { return store_; }
    /// The user's own genre names, as the menus and the genre editor offer them.
    std::vector<std::string>& UserGenres() { return userGenres_; }

private:
    void OnViewUsedSongsButtonClick(wxCommandEvent& event);

    BaseFrame& view_;
    DatabaseManager* db_;
    SettingsSession& settings_;
    UsedSongsLinks links_;
    UsedSongsStore store_;
    std::vector<std::string> userGenres_;
};
