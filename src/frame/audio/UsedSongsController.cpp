// The user's own genre names and the record of songs already used in a show. The rules
// and the files live in audio/UserGenres and audio/UsedSongs; these methods only hand
// them the window's state and say what happened.
#include "frame/audio/UsedSongsController.h"

#include "audio/UsedSongs.h"
#include "audio/UserGenres.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "gui/BaseFrame.h"
#include "database/DatabaseManager.h"

#include <wx/msgdlg.h>

#include <exception>
#include <filesystem>
#include <utility>

UsedSongsController::UsedSongsController(BaseFrame& view, DatabaseManager* db, SettingsSession& settings,
                                         UsedSongsLinks links)
    : view_(view), db_(db), settings_(settings), links_(std::move(links))
{
}

void UsedSongsController::LoadUserGenres()
{
    std::string keptAs;
    try {
        userGenres_ = LoadUserGenresFile(UserGenresFilePath(), &keptAs);
    } catch (const std::exception& e) {
        userGenres_.clear();
        LoggerUtils::LogWarning(std::string("LoadUserGenres: ") + e.what());
    }
    // Told once: the damaged file is no longer there for the next load to find.
    if (!keptAs.empty())
        wxMessageBox(
            wxString::Format(_("user_genres.json could not be read. It was kept as\n%s\nand your own "
                               "genre names start empty."),
                             wxString::FromUTF8(keptAs)),
            _("Genres"), wxOK | wxICON_WARNING);
}

void UsedSongsController::SaveUserGenres()
{
    try {
        if (!SaveUserGenresFile(UserGenresFilePath(), userGenres_))
            LoggerUtils::LogWarning("SaveUserGenres: user_genres.json could not be written.");
    } catch (const std::exception& e) {
        LoggerUtils::LogWarning(std::string("SaveUserGenres: ") + e.what());
    }
}

void UsedSongsController::LoadUsedSongs()
{
    std::string keptAs;
    try {
        store_.Load(UsedSongsFilePath(), &keptAs);
        if (!keptAs.empty())
            wxMessageBox(wxString::Format(_("used_songs.json could not be read. It was kept as\n%s\nand the "
                                            "used songs read before the damage (%zu) are kept."),
                                          wxString::FromUTF8(keptAs), store_.Entries().size()),
                         _("Used Songs"), wxOK | wxICON_WARNING);
        // A hold that a restart interrupted goes on: the next audio scan reconciles it.
        if (store_.ResumeHold(UsedSongsHoldFilePath()))
            LoggerUtils::LogInfo("Used songs held until the audio library has been scanned again.");
    } catch (const std::exception& e) {
        LoggerUtils::LogWarning(std::string("LoadUsedSongs: ") + e.what());
    }
}

void UsedSongsController::SaveUsedSongs()
{
    try {
        const UsedSongsStore::SaveResult saved =
            store_.Save(UsedSongsFilePath(), settings_.Values().audioSourceFolder);
        if (saved == UsedSongsStore::SaveResult::Failed)
            LoggerUtils::LogWarning("SaveUsedSongs: used_songs.json could not be written.");
        // The record on disk is current again: a hold left behind would take it back.
        if (saved == UsedSongsStore::SaveResult::Saved) RemoveUsedSongsHold();
    } catch (const std::exception& e) {
        LoggerUtils::LogWarning(std::string("SaveUsedSongs: ") + e.what());
    }
}

void UsedSongsController::RemoveUsedSongsHold()
{
    std::error_code ec;
    const std::filesystem::path hold = std::filesystem::u8path(UsedSongsHoldFilePath());
    if (std::filesystem::exists(hold, ec) && !std::filesystem::remove(hold, ec))
        LoggerUtils::LogWarning("used_songs.hold.json could not be removed: " + ec.message());
}

void UsedSongsController::MarkSongsUsed(const std::vector<AudioTrack>& tracks)
{
    if (store_.Mark(tracks) > 0) SaveUsedSongs();
}

bool UsedSongsController::IsSongUsed(const AudioTrack& track) const
{
    return store_.IsUsed(track);
}

namespace {

// Every song of the audio library, whatever genre the page shows: a used mark must be
// matched against the whole library, not the chosen genre's part of it.
std::vector<AudioTrack> AllLibrarySongs(DatabaseManager& db)
{
    std::vector<AudioTrack> songs;
    for (AudioTrackRow& row : db.getAllAudioWithGenres(-1)) {
        AudioTrack t;
        t.id = row.id;
        t.filePath = std::move(row.filePath);
        t.fileName = std::move(row.fileName);
        t.artist = std::move(row.artist);
        t.album = std::move(row.album);
        t.title = row.title.empty() ? t.fileName : std::move(row.title);
        t.duration = row.duration;
        songs.push_back(std::move(t));
    }
    return songs;
}

} // namespace

void UsedSongsController::HoldUsedSongsForRebuild()
{
    std::vector<AudioTrack> before;
    try {
        if (db_) before = AllLibrarySongs(*db_);
    } catch (const std::exception& e) {
        // Without the old rows the entries are matched by what their texts say.
        LoggerUtils::LogWarning(std::string("HoldUsedSongsForRebuild: ") + e.what());
    }
    if (before.empty()) before = links_.loadedLibrary();
    store_.Hold(before);
    // Written before the library goes, so a kill at any later point still reconciles.
    if (!store_.SaveHold(UsedSongsHoldFilePath()))
        LoggerUtils::LogWarning("HoldUsedSongsForRebuild: used_songs.hold.json could not be written.");
}

void UsedSongsController::ReconcileUsedSongsAfterRebuild()
{
    std::vector<AudioTrack> rebuilt;
    try {
        if (!db_) return;
        rebuilt = AllLibrarySongs(*db_);
    } catch (const std::exception& e) {
        // Reconciling against a library that could not be read would forget every mark:
        // the hold stays until the next audio scan.
        LoggerUtils::LogError(std::string("ReconcileUsedSongsAfterRebuild: ") + e.what());
        return;
    }
    const int kept = store_.Reconcile(rebuilt);
    SaveUsedSongs();
    LoggerUtils::LogInfo("Used songs reconciled after audio DB rebuild: " + std::to_string(kept) + " kept.",
                         true);
    view_.SetStatusText(_("Reconciled Used Songs after audio DB rebuild."), 0);
}
