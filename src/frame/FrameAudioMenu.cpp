// The available list's context menu: building it from the menu rules, and the commands
// that are not about genres (select, play, mark used, delete, show in the file manager).
// The genre commands are in FrameGenreCommands.cpp and FrameGenreEditor.cpp.
#include "frame/PictavoBaseFrame.h"
#include "frame/ListSelection.h"

#include "audio/AvailableAudioMenu.h"
#include "audio/PlaybackQueue.h"
#include "core/Settings.h"
#include "frame/HandlerGuard.h"
#include "gui/LabelText.h"
#include "platform/Shell.h"

#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <vector>

namespace {

std::vector<std::string> BuiltInGenreNames()
{
    return std::vector<std::string>(kBuiltInGenres.begin(), kBuiltInGenres.end());
}

/// A menu shows its entries as written: a genre named "Drum & Bass" keeps its '&'.
wxString Label(const AvailableMenuItem& item)
{
    return LabelFromText(item.label);
}

// Walks the item tree depth first: a submenu's children are appended by a nested call before the
// submenu is attached to its parent. Each entry takes its enabled state from the item's own flag,
// set on the menu item that the append call returns.
void AppendItems(wxMenu& menu, const std::vector<AvailableMenuItem>& items)
{
    for (const AvailableMenuItem& item : items) {
        switch (item.kind) {
        case AvailableMenuItem::Kind::Separator: menu.AppendSeparator(); break;
        case AvailableMenuItem::Kind::Submenu: {
            // AppendSubMenu hands this menu to its parent, which deletes it, so only the top menu
            // needs an owner.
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

} // namespace

// The numbers are positions in the list as it is shown now. They lose their meaning once
// ShowAvailableList writes new rows, so read them and turn them into tracks or ids before any
// refresh.
std::vector<int> PictavoBaseFrame::SelectedAvailableRows() const
{
    return SelectedListRows(m_availableAudioList);
}

// Whatever the caller had in the vector is dropped first, so an empty selection gives an empty
// result and not the ids of an earlier call.
void PictavoBaseFrame::CollectSelectedTrackIds(std::vector<int>& out)
{
    out.clear();
    const std::vector<int> rows = SelectedAvailableRows();
    if (rows.empty()) return;
    out = audio.browser.TrackIdsAt(rows);
}

// The menu is built anew for each opening from a snapshot of the view mode, the row and selection
// counts and the worker state. A missing list counts as zero rows.
std::unique_ptr<wxMenu> PictavoBaseFrame::BuildAvailableAudioMenu()
{
    AvailableMenuState state;
    state.viewMode = audio.browser.ModeNumber();
    state.rowCount = m_availableAudioList ? m_availableAudioList->GetCount() : 0;
    state.selectedCount = SelectedAvailableRows().size();
    state.workerRunning = IsAnyWorkerRunning();
    // Stored before the items are built because they are built from this stored list, which also
    // outlasts the menu itself.
    audio.genreMenuNames = GenreMenuNames(BuiltInGenreNames(), audio.userGenres);
    auto menu = std::make_unique<wxMenu>();
    AppendItems(*menu, BuildAvailableMenuItems(state, audio.genreMenuNames));
    return menu;
}

// Context menu events from other controls are passed on with Skip.
void PictavoBaseFrame::ShowAvailableAudioMenu(wxContextMenuEvent& event)
{
    if (!m_availableAudioList || event.GetEventObject() != m_availableAudioList) {
        event.Skip();
        return;
    }
    RunGuardedHandler(this, "ShowAvailableAudioMenu", [&] {
        const std::unique_ptr<wxMenu> menu = BuildAvailableAudioMenu();
        // PopupMenu returns only after the menu is dismissed, so the local owner keeps it alive
        // for as long as it is on screen.
        PopupMenu(menu.get());
    });
}

void PictavoBaseFrame::OnAvailableAudioContextMenuCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    RunGuardedHandler(this, "OnAvailableAudioContextMenuCommand", [&] {
        // Genre entries share one id range with both ends included, so they are taken out before
        // the switch, which handles the fixed commands one by one.
        if (id >= kMenuFirstGenre && id <= kMenuLastGenre) {
            AssignGenreFromMenu(id);
            return;
        }
        switch (id) {
        case kMenuSelectAll:
            if (m_availableAudioList)
                for (unsigned i = 0; i < m_availableAudioList->GetCount(); ++i)
                    m_availableAudioList->SetSelection(static_cast<int>(i), true);
            // The duration is updated once after the loop, not for every row selected.
            UpdateSelectedAudioDuration();
            break;
        case kMenuDeselectAll:
            if (m_availableAudioList) m_availableAudioList->DeselectAll();
            UpdateSelectedAudioDuration();
            break;
        case kMenuPlaySong: PlaySelectedAvailableSongs(); break;
        case kMenuAddToUsed: AddSelectionToUsedSongs(); break;
        case kMenuDeleteSelected: AudioLibrary().DeleteSelectedAudio(); break;
        case kMenuOpenLocation: OpenSelectedItemLocation(); break;
        case kMenuCreateGenre: CreateGenreForSelection(); break;
        case kMenuRemoveGenre: RemoveGenreFromSelection(); break;
        case kMenuViewGenre: ViewGenresOfSelection(); break;
        case kMenuManageGenres: LaunchGenreEditorDialog(); break;
        default: break;
        }
    });
}

void PictavoBaseFrame::PlaySelectedAvailableSongs()
{
    // Tested here as well as when the menu is built, since a worker can start while the menu is
    // open.
    if (IsAnyWorkerRunning()) {
        wxMessageBox(_("Cannot play audio during scans or copy processes."), _("Audio"),
                     wxOK | wxICON_INFORMATION, this);
        return;
    }
    const std::vector<int> rows = SelectedAvailableRows();
    if (rows.empty()) return;
    if (audio.browser.Mode() != AudioViewMode::Songs) {
        wxMessageBox(
            _("Play from the Available list is supported for Songs view.\nSwitch to Songs, select one "
              "or more, then Play."),
            _("Audio"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    std::vector<AudioTrack> queue = audio.browser.SongsAt(rows);
    if (queue.empty()) return;
    // The error_code overload makes an unreadable path count as absent instead of throwing out of
    // the queue's resolution.
    const auto exists = [](const std::string& path) {
        std::error_code ec;
        return !path.empty() && std::filesystem::exists(std::filesystem::u8path(path), ec);
    };
    const std::string& music = Prefs().audioSourceFolder;
    ResolveQueuePaths(queue, exists, [&](const AudioTrack& t) { return ResolveAudioTrackPathIn(t, music); });
    // The queue had songs before ResolveQueuePaths edited it in place, so an empty one here means
    // that none could be resolved. The player's queue is then emptied too, with -1 for no current
    // song.
    if (queue.empty()) {
        Playback().SetQueue({}, -1);
        wxMessageBox(_("None of the selected files could be resolved on disk."), _("Audio"),
                     wxOK | wxICON_WARNING, this);
        return;
    }
    // Position 0 counts in the queue as resolution left it, not in the selected rows.
    Playback().Play(std::move(queue), 0);
}

// Goes from rows to track ids to library tracks, so the command does not depend on the view being
// Songs. The tracks are gathered before MarkSongsUsed and the refresh, which may change the rows.
void PictavoBaseFrame::AddSelectionToUsedSongs()
{
    if (SelectedAvailableRows().empty()) return;
    std::vector<int> ids;
    CollectSelectedTrackIds(ids);
    const std::vector<AudioTrack> songs = TracksForIds(audio.browser.Library(), ids);
    if (songs.empty()) {
        wxMessageBox(_("No songs were found for the current selection."), _("Used Songs"),
                     wxOK | wxICON_INFORMATION, this);
        return;
    }
    MarkSongsUsed(songs);
    // The used marks show at once; No-Genre mode keeps its rows from the library as loaded.
    if (audio.browser.NoGenre()) {
        audio.browser.ShowNoGenreRows();
        ShowAvailableList(false);
    } else {
        // This path asks for the chosen genre's songs again, whereas the No-Genre branch passes
        // false and rebuilds from the library in memory.
        RefreshAudioViews();
    }
}

void PictavoBaseFrame::OpenSelectedItemLocation()
{
    const std::vector<int> rows = SelectedAvailableRows();
    if (rows.empty()) return;
    const wxString caption = _("Open File Location");
    try {
        // The first selected row alone, as the only row of its view.
        const std::vector<int> first{rows.front()};
        // With rows 4 and 7 selected, first holds only 4, and the lists from SongsAt and GroupsAt
        // are made for that one row. The row passed along is therefore 0, not 4.
        const ItemLocation where = LocateAvailableItem(
            audio.browser.ModeNumber(), 0, audio.browser.SongsAt(first), audio.browser.GroupsAt(first),
            Prefs().audioSourceFolder,
            [this](const AudioTrack& t) { return ResolveAudioTrackPathIn(t, Prefs().audioSourceFolder); });
        // Nothing ends silently and None warns the user. Only File and Folder break out of the
        // switch, so the status line below it is reached only after an opener has started.
        switch (where.kind) {
        case ItemLocation::Kind::Nothing: return;
        case ItemLocation::Kind::None:
            wxMessageBox(_("Unable to resolve location for the selected item."), caption,
                         wxOK | wxICON_WARNING, this);
            return;
        case ItemLocation::Kind::File: {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(std::filesystem::u8path(where.path), ec)) {
                wxMessageBox(_("File does not exist:\n") + wxString::FromUTF8(where.path), caption,
                             wxOK | wxICON_WARNING, this);
                return;
            }
            // A failed start is thrown so that it ends in the catch block below, where the log
            // gets the detail and the user a general message.
            if (!platform::ShowInFileManager(where.path))
                throw std::runtime_error("file manager did not start");
            break;
        }
        case ItemLocation::Kind::Folder:
            // The folder is not tested first: the file manager reports a missing one itself.
            if (!platform::OpenWithDefaultApp(where.path))
                throw std::runtime_error("folder opener did not start");
            break;
        }
        SetStatusText(wxString::Format(_("Opened location: %s"), wxString::FromUTF8(where.path)), 0);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OpenSelectedItemLocation: ") + e.what());
        wxMessageBox(_("An error occurred while opening the file location."), caption, wxOK | wxICON_ERROR,
                     this);
    }
}
