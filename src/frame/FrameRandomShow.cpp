// Random Select Audio (the generated list fitted from the selected songs). The choice is
// made by the core in show/; the handler gathers the window's state and shows the outcome.
#include "frame/PictavoBaseFrame.h"
#include "frame/ListSelection.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "export/TrackManifest.h"
#include "frame/ShowWindowHelpers.h"
#include "frame/shows/ShowsController.h"
#include "frame/WindowCommandPrompt.h"
#include "show/ProjectNames.h"
#include "show/ShowCommands.h"
#include "show/ShowProject.h"
#include "show/ShowStaging.h"
#include "show/SingleSongBatch.h"
#include "show/SongFitting.h"

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include <exception>
#include <random>

namespace {

const wxString kSelectAudioCaption = "Random Select Audio";

} // namespace

void PictavoBaseFrame::OnRandomSelectAudioClick(wxCommandEvent& /*event*/)
{
    try {
        if (Playback().Playing()) {
            ShowBuilderBox("Stop audio playback before doing this operation..", "Audio",
                           wxOK | wxICON_INFORMATION);
            return;
        }
        RandomSelectAudio();
    } catch (const std::exception& ex) {
        ReportShowFault("OnRandomSelectAudioClick", kSelectAudioCaption, ex.what());
    } catch (...) {
        ReportShowFault("OnRandomSelectAudioClick", kSelectAudioCaption, "unknown error");
    }
}

void PictavoBaseFrame::RandomSelectAudio()
{
    if (!m_availableAudioList) return;
    AudioSelection selection;
    selection.viewMode = audio.browser.ModeNumber();
    selection.selectedRows = SelectedListRows(m_availableAudioList);
    // A song row's song is looked up in the library: the selection becomes a list of its own.
    const std::vector<AudioTrack> picked = audio.browser.SongsAt(selection.selectedRows);
    if (audio.browser.Mode() == AudioViewMode::Songs && !selection.selectedRows.empty())
        selection.selectedRows = EveryRow(picked.size());
    selection.viewTracks = &picked;
    selection.groupRows = &audio.browser.GroupRows();
    selection.libraryTracks = &audio.browser.Library();
    std::mt19937 generator{std::random_device{}()};
    const SelectAudioResult result = ::RandomSelectAudio(
        selection, Shows().VideoDurationSpinSeconds(), Prefs().useUniqueSongs,
        [this](const AudioTrack& song) { return IsSongUsed(song); }, generator);
    if (!result.ok) {
        ShowBuilderBox(result.message, kSelectAudioCaption,
                       wxOK | (result.errorIcon ? wxICON_ERROR : wxICON_WARNING));
        return;
    }
    audio.generatedTracks = result.songs;
    RefreshGeneratedList();
    UpdateSelectedAudioDuration();
    BuildTrackManifestEntries(audio.generatedTracks, Prefs().audioSourceFolder);
    SetStatusText(wxString::FromUTF8(result.statusText), 0);
}
