// Random Slide Show (one click from a tree selection and a genre to a finished project)
// and Random Select Audio (the generated list fitted from the selected songs). The
// choices, copies and files are made by the core in show/; the handlers gather the
// window's state, ask what only the user can answer and show the outcome.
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

const wxString kRandomShowCaption = "Random Slide Show";
const wxString kSelectAudioCaption = "Random Select Audio";

} // namespace

void PictavoBaseFrame::OnRandomSlideShowClick(wxCommandEvent& /*event*/)
{
    try {
        RandomShowCommand command(RandomShowInputFromPage(), std::random_device{}());
        RunInWindow(command, CurrentProtectedFolders(Prefs()), this);
    } catch (const std::exception& ex) {
        ReportShowFault("OnRandomSlideShowClick", kRandomShowCaption, ex.what());
    } catch (...) {
        ReportShowFault("OnRandomSlideShowClick", kRandomShowCaption, "unknown error");
    }
}

RandomShowCommandInput PictavoBaseFrame::RandomShowInputFromPage()
{
    RandomShowCommandInput in;
    in.busyReason = Shows().BuilderBusyReason();
    in.playing = Playback().Playing();
    in.treeAvailable = m_imageTree != nullptr;
    wxArrayTreeItemIds selected;
    in.anythingSelected = m_imageTree && m_imageTree->GetSelections(selected) > 0;
    // The pictures and songs are read only for a show that can start.
    if (in.busyReason.empty() && !in.playing && in.anythingSelected) ReadRandomShowSources(in);
    RandomShowRequest& request = in.request;
    request.targetSeconds = Shows().VideoDurationSpinSeconds();
    request.uniqueSongs = Prefs().useUniqueSongs;
    request.isUsed = [this](const AudioTrack& song) { return Audio().UsedSongs().IsSongUsed(song); };
    request.onSongsChosen = [this](const SongFitResult& fit, int slideCount) {
        ShowChosenShowSongs(fit.songs, slideCount);
    };
    request.build = Shows().CurrentBuildRequest();
    in.beforeAct = [this] { Shows().CleanUpLeftovers(); };
    return in;
}

void PictavoBaseFrame::ReadRandomShowSources(RandomShowCommandInput& in)
{
    RandomShowRequest& request = in.request;
    std::string problem;
    if (!Shows().ActiveSourceFolder(request.librarySourceFolder, problem))
        in.sourceFolderProblem = problem;
    request.selection = SelectedTreePicturePaths(m_imageTree, false);
    const bool genreChosen = m_genreCombo && m_genreCombo->GetSelection() > 0;
    request.genreLabel = genreChosen ? m_genreCombo->GetStringSelection().utf8_string() : "All Genres";
    // The songs of the chosen genre as stored now, not as the list last loaded them.
    Audio().LoadAudioForSelectedGenre();
    request.pool = Audio().Browser().Library();
}

void PictavoBaseFrame::ShowChosenShowSongs(const std::vector<AudioTrack>& songs, int slideCount)
{
    audio.generatedTracks = songs;
    RefreshGeneratedList();
    UpdateSelectedAudioDuration();
    Shows().ShowVideoDurationSpins(RoundedSeconds(SumTrackDurations(audio.generatedTracks)));
    UpdateImagesNeeded();
    // The slides cover the songs actually chosen, so the pictures never end first.
    Shows().ShowSlideCountSpins(slideCount);
    UpdateCalculatedDuration();
    UpdateRemainingTimeLabel();
}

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
    selection.viewMode = Audio().Browser().ModeNumber();
    selection.selectedRows = SelectedListRows(m_availableAudioList);
    // A song row's song is looked up in the library: the selection becomes a list of its own.
    const std::vector<AudioTrack> picked = Audio().Browser().SongsAt(selection.selectedRows);
    if (Audio().Browser().Mode() == AudioViewMode::Songs && !selection.selectedRows.empty())
        selection.selectedRows = EveryRow(picked.size());
    selection.viewTracks = &picked;
    selection.groupRows = &Audio().Browser().GroupRows();
    selection.libraryTracks = &Audio().Browser().Library();
    std::mt19937 generator{std::random_device{}()};
    const SelectAudioResult result = ::RandomSelectAudio(
        selection, Shows().VideoDurationSpinSeconds(), Prefs().useUniqueSongs,
        [this](const AudioTrack& song) { return Audio().UsedSongs().IsSongUsed(song); }, generator);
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
