// The available list's context menu: building it from the menu rules, and the commands
// that are not about genres (select, play, mark used, delete, show in the file manager).
// The genre commands are in GenreCommands.cpp and GenreEditorLaunch.cpp.
#include "frame/audio/AudioController.h"

#include "frame/PictavoBaseFrame.h"
#include "frame/ListSelection.h"

#include "audio/AvailableAudioMenu.h"
#include "audio/PlaybackQueue.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "frame/HandlerGuard.h"
#include "gui/LabelText.h"
#include "platform/Shell.h"

#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <vector>

namespace {

// Builds the popup menu of the available list and carries out what is chosen in it. A right click
// gathers the list's state, turns it into menu items and pops the menu up; the choice comes back
// as a command id, which one handler passes to the matching method. Those methods start from the
// selected row numbers, which the browser turns into songs, groups or track ids. Row numbers hold
// only for the rows now shown, so they are read afresh for each command and used before the list
// is redrawn.
std::vector<std::string> BuiltInGenreNames()
{
    return std::vector<std::string>(kBuiltInGenres.begin(), kBuiltInGenres.end());
}

/// A menu shows its entries as written: a genre named "Drum & Bass" keeps its '&'.
wxString Label(const AvailableMenuItem& item)
{
    return LabelFromText(item.label);
}

// Calls itself for a submenu, so the item tree may be nested to any depth.
void AppendItems(wxMenu& menu, const std::vector<AvailableMenuItem>& items)
{
    for (const AvailableMenuItem& item : items) {
        switch (item.kind) {
        case AvailableMenuItem::Kind::Separator: menu.AppendSeparator(); break;
        case AvailableMenuItem::Kind::Submenu: {
            // Allocated with new because AppendSubMenu hands the submenu to its parent menu, which
            // deletes it. A unique_ptr kept here would delete it twice.
            auto* sub = new wxMenu;
            AppendItems(*sub, item.children);
            menu.AppendSubMenu(sub, Label(item))->Enable(item.enabled);
            break;
        }
        case AvailableMenuItem::Kind::Item:
            menu.Append(item.id, Label(item), wxString())->Enable(item.enabled);
            break;
        }
    }
}

/// Shows a located item in the file manager (a file) or opens it (a folder); false when
/// there was nothing to open (a box said why where there is a reason to tell). Throws
/// when the desktop's opener did not start.
bool OpenItemLocation(wxWindow* parent, const ItemLocation& where, const wxString& caption)
{
    switch (where.kind) {
    // Nothing to open and nothing to tell: the caller gets false without a box.
    case ItemLocation::Kind::Nothing: return false;
    case ItemLocation::Kind::None:
        wxMessageBox(_("Unable to resolve location for the selected item."), caption, wxOK | wxICON_WARNING,
                     parent);
        return false;
    case ItemLocation::Kind::File: {
        // With an error code the file test does not throw: a path that cannot be examined counts
        // as missing and gets the same box.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(where.path), ec)) {
            wxMessageBox(_("File does not exist:\n") + wxString::FromUTF8(where.path), caption,
                         wxOK | wxICON_WARNING, parent);
            return false;
        }
        // The exception is caught in OpenSelectedItemLocation, which logs it and shows an error
        // box.
        if (!platform::ShowInFileManager(where.path)) throw std::runtime_error("file manager did not start");
        return true;
    }
    case ItemLocation::Kind::Folder:
        // The folder is not tested first: the file manager reports a missing one itself.
        if (!platform::OpenWithDefaultApp(where.path))
            throw std::runtime_error("folder opener did not start");
        return true;
    }
    return false;
}

} // namespace

std::vector<int> AudioController::SelectedAvailableRows() const
{
    return SelectedListRows(view_.m_availableAudioList);
}

void AudioController::CollectSelectedTrackIds(std::vector<int>& out)
{
    // Cleared before the early return, so an empty selection gives an empty result and never the
    // ids of an earlier call.
    out.clear();
    const std::vector<int> rows = SelectedAvailableRows();
    if (rows.empty()) return;
    out = browser_.TrackIdsAt(rows);
}

std::unique_ptr<wxMenu> AudioController::BuildAvailableAudioMenu()
{
    AvailableMenuState state;
    state.viewMode = browser_.ModeNumber();
    // Without a list the count is 0, and the selection is asked for separately below.
    state.rowCount = view_.m_availableAudioList ? view_.m_availableAudioList->GetCount() : 0;
    state.selectedCount = SelectedAvailableRows().size();
    state.workerRunning = parts_.IsAnyWorkerRunning();
    // The names are kept in a member as well as passed to the item builder, so they outlive the
    // menu. The leading :: picks the free function at global scope.
    genreMenuNames_ = ::GenreMenuNames(BuiltInGenreNames(), used_->UserGenres());
    auto menu = std::make_unique<wxMenu>();
    AppendItems(*menu, BuildAvailableMenuItems(state, genreMenuNames_));
    return menu;
}

void AudioController::ShowAvailableAudioMenu(wxContextMenuEvent& event)
{
    // Only a request raised by the list itself opens this menu; others are skipped so that another
    // handler can take them.
    if (!view_.m_availableAudioList || event.GetEventObject() != view_.m_availableAudioList) {
        event.Skip();
        return;
    }
    RunGuardedHandler(&view_, "ShowAvailableAudioMenu", [&] {
        // The menu stays owned here. PopupMenu returns only once the menu is closed, so the menu
        // lives as long as it is on screen.
        const std::unique_ptr<wxMenu> menu = BuildAvailableAudioMenu();
        view_.PopupMenu(menu.get());
    });
}

void AudioController::OnAvailableAudioContextMenuCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    RunGuardedHandler(&view_, "OnAvailableAudioContextMenuCommand", [&] {
        // Genres take a whole range of ids, one for each name, so they are tested as a range
        // before the switch on single ids.
        if (id >= kMenuFirstGenre && id <= kMenuLastGenre) {
            AssignGenreFromMenu(id);
            return;
        }
        switch (id) {
        case kMenuSelectAll:
            if (view_.m_availableAudioList)
                for (unsigned i = 0; i < view_.m_availableAudioList->GetCount(); ++i)
                    view_.m_availableAudioList->SetSelection(static_cast<int>(i), true);
            // Selecting rows from code raises no selection event, so the duration labels are
            // brought up to date by hand. The same holds for Deselect All.
            parts_.Generated().UpdateSelectedAudioDuration();
            break;
        case kMenuDeselectAll:
            if (view_.m_availableAudioList) view_.m_availableAudioList->DeselectAll();
            parts_.Generated().UpdateSelectedAudioDuration();
            break;
        case kMenuPlaySong: PlaySelectedAvailableSongs(); break;
        case kMenuAddToUsed: AddSelectionToUsedSongs(); break;
        case kMenuDeleteSelected: parts_.AudioLibrary().DeleteSelectedAudio(); break;
        case kMenuOpenLocation: OpenSelectedItemLocation(); break;
        case kMenuCreateGenre: CreateGenreForSelection(); break;
        case kMenuRemoveGenre: RemoveGenreFromSelection(); break;
        case kMenuViewGenre: ViewGenresOfSelection(); break;
        case kMenuManageGenres: LaunchGenreEditorDialog(); break;
        // An id that is routed here but has no command is ignored.
        default: break;
        }
    });
}

void AudioController::PlaySelectedAvailableSongs()
{
    if (parts_.IsAnyWorkerRunning()) {
        wxMessageBox(_("Cannot play audio during scans or copy processes."), _("Audio"),
                     wxOK | wxICON_INFORMATION, &view_);
        return;
    }
    const std::vector<int> rows = SelectedAvailableRows();
    if (rows.empty()) return;
    // An artist or album row stands for a group and not for one file, so playing is refused with a
    // hint.
    if (browser_.Mode() != AudioViewMode::Songs) {
        wxMessageBox(
            _("Play from the Available list is supported for Songs view.\nSwitch to Songs, select one "
              "or more, then Play."),
            _("Audio"), wxOK | wxICON_INFORMATION, &view_);
        return;
    }
    std::vector<AudioTrack> queue = browser_.SongsAt(rows);
    if (queue.empty()) return;
    // False for an empty path, and also when the disk cannot be asked, since the error code form
    // does not throw.
    const auto exists = [](const std::string& path) {
        std::error_code ec;
        return !path.empty() && std::filesystem::exists(std::filesystem::u8path(path), ec);
    };
    const std::string& music = settings_.Values().audioSourceFolder;
    // Checks the queue against the disk before playback, with the audio source folder as the place
    // to look for a song. A queue left empty means that no selected song was found.
    ResolveQueuePaths(queue, exists, [&](const AudioTrack& t) { return ResolveAudioTrackPathIn(t, music); });
    if (queue.empty()) {
        // Empties the player's queue too, so that songs from an earlier selection do not stay in
        // it.
        parts_.Playback().SetQueue({}, -1);
        wxMessageBox(_("None of the selected files could be resolved on disk."), _("Audio"),
                     wxOK | wxICON_WARNING, &view_);
        return;
    }
    // Playback starts at index 0, the first song left in the queue, which need not be the first
    // one selected.
    parts_.Playback().Play(std::move(queue), 0);
}

void AudioController::AddSelectionToUsedSongs()
{
    if (SelectedAvailableRows().empty()) return;
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    // Goes through track ids and the library, so the same code serves song, artist and album rows.
    const std::vector<AudioTrack> songs = TracksForIds(browser_.Library(), ids);
    if (songs.empty()) {
        wxMessageBox(_("No songs were found for the current selection."), _("Used Songs"),
                     wxOK | wxICON_INFORMATION, &view_);
        return;
    }
    // Marked before the redraw below, which is what makes the new marks visible.
    used_->MarkSongsUsed(songs);
    // The used marks show at once; No-Genre mode keeps its rows from the library as loaded.
    if (browser_.NoGenre()) {
        browser_.ShowNoGenreRows();
        ShowAvailableList(false);
    } else {
        RefreshAudioViews();
    }
}

void AudioController::OpenSelectedItemLocation()
{
    const std::vector<int> rows = SelectedAvailableRows();
    if (rows.empty()) return;
    const wxString caption = _("Open File Location");
    try {
        // The first selected row alone, as the only row of its view.
        const std::vector<int> first{rows.front()};
        // The row passed is 0 because the songs and groups were fetched for one row only. With
        // rows 4, 7 and 9 selected, first holds just 4, and its song or group sits at index 0 of
        // what is handed over.
        const ItemLocation where =
            LocateAvailableItem(browser_.ModeNumber(), 0, browser_.SongsAt(first), browser_.GroupsAt(first),
                                settings_.Values().audioSourceFolder, [this](const AudioTrack& t) {
                                    return ResolveAudioTrackPathIn(t, settings_.Values().audioSourceFolder);
                                });
        // False means that nothing was opened and any needed box has been shown, so the status bar
        // keeps its text.
        if (!OpenItemLocation(&view_, where, caption)) return;
        view_.SetStatusText(wxString::Format(_("Opened location: %s"), wxString::FromUTF8(where.path)), 0);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OpenSelectedItemLocation: ") + e.what());
        wxMessageBox(_("An error occurred while opening the file location."), caption, wxOK | wxICON_ERROR,
                     &view_);
    }
}
