// Random Slide Show (one click from a tree selection and a genre to a finished project). The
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
    request.isUsed = [this](const AudioTrack& song) { return IsSongUsed(song); };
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
    LoadAudioForSelectedGenre();
    request.pool = audio.browser.Library();
}

void PictavoBaseFrame::ShowChosenShowSongs(const std::vector<AudioTrack>& songs, int slideCount)
{
    Generated().Replace(songs);
    Shows().ShowVideoDurationSpins(RoundedSeconds(SumTrackDurations(Generated().Songs())));
    UpdateImagesNeeded();
    // The slides cover the songs actually chosen, so the pictures never end first.
    Shows().ShowSlideCountSpins(slideCount);
    UpdateCalculatedDuration();
    Generated().UpdateRemainingTimeLabel();
}
