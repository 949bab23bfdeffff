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
#include "show/ProjectNames.h"
#include "show/ShowProject.h"
#include "show/ShowStaging.h"
#include "show/SingleSongBatch.h"
#include "show/SongFitting.h"

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <exception>
#include <random>

namespace {

const wxString kRandomShowCaption = "Random Slide Show";
const wxString kSelectAudioCaption = "Random Select Audio";

} // namespace

void PictavoBaseFrame::OnRandomSlideShowClick(wxCommandEvent& /*event*/)
{
    const auto box = [](const std::string& text, long icon) {
        ShowBuilderBox(text, kRandomShowCaption, wxOK | icon);
    };
    try {
        if (const std::string busy = ShowBuilderBusyReason(*this); !busy.empty()) {
            box(busy, wxICON_INFORMATION);
            return;
        }
        if (isPlaying) {
            box("Stop audio playback before starting the Random Slide Show.", wxICON_INFORMATION);
            return;
        }
        if (Prefs().exportFolder.empty()) {
            box("Export (assets) base folder is not set. Set it in Settings.", wxICON_ERROR);
            return;
        }
        // A hand-edited settings.json can name any folder: checked before it is even created.
        if (const std::string why =
                ExportFolderRefusal(Prefs().exportFolder, CurrentProtectedFolders(Prefs()));
            !why.empty()) {
            box(why, wxICON_ERROR);
            return;
        }
        CleanUpShowLeftovers(*this);
        std::string error;
        if (!MakeExportFolder(Prefs().exportFolder, error)) {
            LoggerUtils::LogError("OnRandomSlideShowClick: failed to create export base folder: " + error);
            box("Failed to create export base folder:\n" + error, wxICON_ERROR);
            return;
        }
        if (!m_imageTree) {
            box("Image tree is not available.", wxICON_ERROR);
            return;
        }
        wxArrayTreeItemIds selected;
        if (m_imageTree->GetSelections(selected) == 0) {
            box("Select at least one image or folder in the tree.", wxICON_WARNING);
            return;
        }

        wxTextEntryDialog ask(this, "Enter a name for the slide show (assets subfolder):", kRandomShowCaption,
                              wxEmptyString, wxOK | wxCANCEL | wxCENTRE);
        if (ask.ShowModal() != wxID_OK) return;
        // Every check of the name comes before anything on disk is touched; an existing
        // project is replaced only when the new one is complete.
        const ProjectFolderCheck where =
            CheckProjectFolder(Prefs().exportFolder, ask.GetValue().utf8_string());
        if (!where.ok) {
            box(where.message, wxICON_ERROR);
            return;
        }
        if (where.exists && !IsPictavoProjectFolder(where.folder)) {
            box(NotAProjectMessage(where.folder), wxICON_WARNING);
            return;
        }
        if (where.exists && ShowBuilderBox("The folder '" + where.name + "' already exists. Overwrite?",
                                           kRandomShowCaption, wxYES_NO | wxICON_WARNING) != wxID_YES)
            return;

        RandomShowRequest request;
        if (!ActiveLibrarySourceFolder(*this, request.librarySourceFolder, error)) {
            box(error, wxICON_ERROR);
            return;
        }
        request.selection = SelectedTreePicturePaths(m_imageTree, false);
        const bool genreChosen = m_genreCombo && m_genreCombo->GetSelection() > 0;
        request.genreLabel = genreChosen ? m_genreCombo->GetStringSelection().utf8_string() : "All Genres";
        // The songs of the chosen genre as stored now, not as the list last loaded them.
        LoadAudioForSelectedGenre();
        request.pool = audio.browser.Library();
        request.targetSeconds = VideoDurationSpinSeconds(*this);
        request.uniqueSongs = Prefs().useUniqueSongs;
        request.isUsed = [this](const AudioTrack& song) { return IsSongUsed(song); };
        request.onSongsChosen = [this](const SongFitResult& fit, int slideCount) {
            audio.generatedTracks = fit.songs;
            RefreshGeneratedList();
            UpdateSelectedAudioDuration();
            ShowVideoDurationSpins(*this, RoundedSeconds(SumTrackDurations(audio.generatedTracks)));
            UpdateImagesNeeded();
            // The slides cover the songs actually chosen, so the pictures never end first.
            ShowSlideCountSpins(*this, slideCount);
            UpdateCalculatedDuration();
            UpdateRemainingTimeLabel();
        };
        ShowBuildRequest& build = request.build;
        build.exportFolder = Prefs().exportFolder;
        build.projectName = where.name;
        build.replaceExisting = where.exists;
        build.audioWorkFolder = Prefs().audioDestinationFolder;
        build.imageWorkFolder = Prefs().imageDestinationFolder;
        build.guard = CurrentProtectedFolders(Prefs());
        build.timeline = CurrentTimelineSettings(*this);
        build.journalPath = ShowBuildJournalPath();
        build.marking = BuildUsedMarking(*this);

        ShowProgressPump pump(this, kRandomShowCaption, "Preparing...");
        build.progress = pump.Callback();
        std::mt19937 generator{std::random_device{}()};
        const RandomShowResult result = RunRandomSlideShow(std::move(request), generator);
        pump.Close();

        const ShowBuildResult& built = result.build;
        for (const std::string& warning : built.warnings)
            LoggerUtils::LogWarning("Random Slide Show: " + warning);
        const long icon = built.warning ? wxICON_WARNING : wxICON_ERROR;
        switch (built.status) {
        case ShowBuildStatus::Cancelled: return; // the user's own Cancel needs no message
        case ShowBuildStatus::Refused: box(built.message, icon); return;
        case ShowBuildStatus::Failed:
            LoggerUtils::LogError("OnRandomSlideShowClick: " + built.message);
            box(built.message, icon);
            return;
        case ShowBuildStatus::Built: break;
        }
        if (!built.edlStatus.empty()) SetStatusText(wxString::FromUTF8(built.edlStatus), 0);
        TrackManifestEntries.clear(); // the songs were marked used before the project went into place
        box("Random Slide Show created in:\n" + built.projectFolder, wxICON_INFORMATION);
        SetStatusText("Random Slide Show complete.", 0);
    } catch (const std::exception& ex) {
        ReportShowFault("OnRandomSlideShowClick", kRandomShowCaption, ex.what());
    } catch (...) {
        ReportShowFault("OnRandomSlideShowClick", kRandomShowCaption, "unknown error");
    }
}

void PictavoBaseFrame::OnRandomSelectAudioClick(wxCommandEvent& /*event*/)
{
    try {
        if (isPlaying) {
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
        selection, VideoDurationSpinSeconds(*this), Prefs().useUniqueSongs,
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
