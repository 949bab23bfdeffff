// Random Slide Show: one click from a tree selection and a genre to a finished project. The
// choices, copies and files are made by the core in show/; the handler gathers the window's
// state, asks what only the user can answer and shows the outcome.
#include "frame/shows/ShowsController.h"

#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/ShowWindowHelpers.h"
#include "frame/WindowCommandPrompt.h"
#include "show/ShowCommands.h"
#include "show/SongFitting.h"

#include <wx/combobox.h>

#include <exception>
#include <random>

namespace {

const wxString kRandomShowCaption = "Random Slide Show";

} // namespace

void ShowsController::OnRandomSlideShowClick(wxCommandEvent& /*event*/)
{
    try {
        RandomShowCommand command(RandomShowInputFromPage(), std::random_device{}());
        RunInWindow(command, CurrentProtectedFolders(Prefs()), &view_);
    } catch (const std::exception& ex) {
        ReportShowFault("OnRandomSlideShowClick", kRandomShowCaption, ex.what());
    } catch (...) {
        ReportShowFault("OnRandomSlideShowClick", kRandomShowCaption, "unknown error");
    }
}

RandomShowCommandInput ShowsController::RandomShowInputFromPage()
{
    RandomShowCommandInput in;
    in.busyReason = BuilderBusyReason();
    in.playing = parts_.Playback().Playing();
    in.treeAvailable = view_.m_imageTree != nullptr;
    wxArrayTreeItemIds selected;
    in.anythingSelected = view_.m_imageTree && view_.m_imageTree->GetSelections(selected) > 0;
    // The pictures and songs are read only for a show that can start.
    if (in.busyReason.empty() && !in.playing && in.anythingSelected) ReadRandomShowSources(in);
    RandomShowRequest& request = in.request;
    request.targetSeconds = VideoDurationSpinSeconds();
    request.uniqueSongs = Prefs().useUniqueSongs;
    request.isUsed = [this](const AudioTrack& song) { return parts_.Audio().UsedSongs().IsSongUsed(song); };
    request.onSongsChosen = [this](const SongFitResult& fit, int slideCount) {
        ShowChosenShowSongs(fit.songs, slideCount);
    };
    request.build = CurrentBuildRequest();
    in.beforeAct = [this] { CleanUpLeftovers(); };
    return in;
}

void ShowsController::ReadRandomShowSources(RandomShowCommandInput& in)
{
    RandomShowRequest& request = in.request;
    std::string problem;
    if (!ActiveSourceFolder(request.librarySourceFolder, problem)) in.sourceFolderProblem = problem;
    request.selection = SelectedTreePicturePaths(view_.m_imageTree, false);
    wxComboBox* genres = view_.m_genreCombo;
    const bool genreChosen = genres && genres->GetSelection() > 0;
    request.genreLabel = genreChosen ? genres->GetStringSelection().utf8_string() : "All Genres";
    // The songs of the chosen genre as stored now, not as the list last loaded them.
    parts_.Audio().LoadAudioForSelectedGenre();
    request.pool = parts_.Audio().Browser().Library();
}

void ShowsController::ShowChosenShowSongs(const std::vector<AudioTrack>& songs, int slideCount)
{
    parts_.Generated().Replace(songs);
    ShowVideoDurationSpins(RoundedSeconds(SumTrackDurations(parts_.Generated().Songs())));
    UpdateImagesNeeded();
    // The slides cover the songs actually chosen, so the pictures never end first.
    SetSlideCount(slideCount);
    UpdateCalculatedDuration();
    parts_.Generated().UpdateRemainingTimeLabel();
}
