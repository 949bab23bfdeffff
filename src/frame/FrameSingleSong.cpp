// Random Single Song: one project per song of the generated list (or one random song of
// the genre), asking between songs whether to pause, finish without asking or stop. A
// paused batch waits for the button, relabelled "Continue Next Song". The batch's rules
// live in show/SingleSongBatch, the export itself in show/ShowProject.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "dialogs/BatchNextActionDialog.h"
#include "export/TrackManifest.h"
#include "frame/ShowWindowHelpers.h"
#include "show/ProjectNames.h"
#include "show/ShowProject.h"
#include "show/ShowStaging.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>

#include <exception>
#include <random>

namespace {
const wxString kCaption = "Random Single Song";

void Box(const std::string& text, long icon)
{
    ShowBuilderBox(text, kCaption, wxOK | icon);
}
} // namespace

void PictavoBaseFrame::ShowContinueNextSongButton()
{
    wxButton* button = m_randomSingleSongButton;
    if (!button) return;
    if (!singleSongButtonLook.saved) {
        singleSongButtonLook.label = button->GetLabel();
        singleSongButtonLook.background = button->GetBackgroundColour();
        singleSongButtonLook.foreground = button->GetForegroundColour();
        singleSongButtonLook.saved = true;
    }
    button->SetLabel("Continue Next Song");
    button->SetBackgroundColour(wxColour(255, 255, 0));
    button->SetForegroundColour(*wxBLACK);
    button->Refresh();
}

void PictavoBaseFrame::ResetSingleSongBatch()
{
    singleSongBatch.Reset();
    if (m_randomSingleSongButton && singleSongButtonLook.saved) {
        m_randomSingleSongButton->SetLabel(singleSongButtonLook.label);
        m_randomSingleSongButton->SetBackgroundColour(singleSongButtonLook.background);
        m_randomSingleSongButton->SetForegroundColour(singleSongButtonLook.foreground);
        m_randomSingleSongButton->Refresh();
    }
    singleSongButtonLook.saved = false;
}

void PictavoBaseFrame::onRandomSingleSongButtonClick(wxCommandEvent& /*event*/)
{
    try {
        // Refusals before the batch is touched leave a paused batch paused.
        if (const std::string busy = ShowBuilderBusyReason(*this); !busy.empty()) {
            Box(busy, wxICON_INFORMATION);
            return;
        }
        if (isPlaying) {
            Box("Stop audio playback before starting Random Single Song export.", wxICON_INFORMATION);
            return;
        }
        if (Prefs().exportFolder.empty()) {
            Box("Export (assets) base folder is not set. Set it in Settings.", wxICON_ERROR);
            return;
        }
        if (const std::string why =
                ExportFolderRefusal(Prefs().exportFolder, CurrentProtectedFolders(Prefs()));
            !why.empty()) {
            Box(why, wxICON_ERROR);
            return;
        }
        CleanUpShowLeftovers(*this);
        std::string error;
        if (!MakeExportFolder(Prefs().exportFolder, error)) {
            LoggerUtils::LogError("onRandomSingleSongButtonClick: failed to create export base folder: " +
                                  error);
            Box("Failed to create export base folder:\n" + error, wxICON_ERROR);
            return;
        }

        if (!singleSongBatch.active) {
            if (!audio.generatedTracks.empty()) {
                singleSongBatch.Start(audio.generatedTracks, true);
            } else {
                LoadAudioForSelectedGenre();
                const std::vector<AudioTrack> pool = audio.browser.Library();
                if (pool.empty()) {
                    Box("No audio tracks available. Scan music or change genre and try again.",
                        wxICON_WARNING);
                    return;
                }
                std::vector<AudioTrack> candidates =
                    SingleSongCandidates(pool, Prefs().useUniqueSongs,
                                         [this](const AudioTrack& song) { return IsSongUsed(song); });
                if (candidates.empty()) {
                    Box("No candidate songs available (Unique Songs may be filtering everything).\nRemove "
                        "songs from Used, change genre, or disable Unique Songs.",
                        wxICON_WARNING);
                    return;
                }
                std::mt19937 generator{std::random_device{}()};
                singleSongBatch.Start(DrawSingleSong(std::move(candidates), generator), false);
            }
        }

        std::string source;
        if (!ActiveLibrarySourceFolder(*this, source, error)) {
            Box(error, wxICON_ERROR);
            ResetSingleSongBatch();
            return;
        }

        while (singleSongBatch.position < singleSongBatch.queue.size()) {
            const AudioTrack song = singleSongBatch.queue[singleSongBatch.position];
            if (!ExportSingleSong(song, source, singleSongBatch.ShowsCompletionBox())) {
                ResetSingleSongBatch();
                return;
            }
            ++singleSongBatch.position;
            if (singleSongBatch.position >= singleSongBatch.queue.size()) break;
            if (singleSongBatch.finishWithSelected) continue;
            switch (AskBatchNextAction(this)) {
            case NextAction::Stop: ResetSingleSongBatch(); return;
            case NextAction::FinishWithSelected: singleSongBatch.finishWithSelected = true; break;
            case NextAction::Pause:
                ShowContinueNextSongButton();
                SetStatusText(wxString::FromUTF8(PausedStatusText(
                                  singleSongBatch, Prefs().defaultImageDuration, Prefs().useTransitions,
                                  Prefs().transitionDurationSecondsSetting)),
                              0);
                return;
            }
        }

        const bool fromGenerated = singleSongBatch.fromGeneratedList;
        ResetSingleSongBatch();
        if (fromGenerated) {
            audio.generatedTracks.clear();
            RefreshGeneratedList();
            UpdateSelectedAudioDuration();
        }
    } catch (const std::exception& ex) {
        ResetSingleSongBatch();
        ReportShowFault("onRandomSingleSongButtonClick", kCaption, ex.what());
    } catch (...) {
        ResetSingleSongBatch();
        ReportShowFault("onRandomSingleSongButtonClick", kCaption, "unknown error");
    }
}

bool PictavoBaseFrame::ExportSingleSong(const AudioTrack& song, const std::string& librarySourceFolder,
                                        bool showCompletionBox)
{
    if (!m_imageTree) {
        Box("Image tree is not available.", wxICON_ERROR);
        return false;
    }
    SingleSongFolder folder =
        PlanSingleSongFolder(Prefs().exportFolder, song, singleSongBatch.folderNameUses);
    bool replace = false;
    if (folder.exists && !IsPictavoProjectFolder(folder.folder)) {
        // Not a project of ours: never replaced; the song may still get a folder of its own.
        if (ShowBuilderBox(NotAProjectMessage(folder.folder) +
                               "\n\nOK = Create a new unique folder\nCancel = Stop",
                           kCaption, wxOK | wxCANCEL | wxICON_WARNING) != wxID_OK)
            return false;
        folder.name = FirstFreeFolderName(Prefs().exportFolder, folder.name);
        if (folder.name.empty()) {
            Box("Unable to find a unique folder name.", wxICON_ERROR);
            return false;
        }
    } else if (folder.exists) {
        const int answer =
            ShowBuilderBox("The folder '" + folder.name +
                               "' already exists.\n\nYes = Overwrite\nNo = Create a new unique "
                               "folder\nCancel = Stop",
                           kCaption, wxYES_NO | wxCANCEL | wxICON_WARNING);
        if (answer == wxID_YES) {
            replace = true;
        } else if (answer == wxID_NO) {
            folder.name = FirstFreeFolderName(Prefs().exportFolder, folder.name);
            if (folder.name.empty()) {
                Box("Unable to find a unique folder name.", wxICON_ERROR);
                return false;
            }
        } else {
            return false;
        }
    }

    ShowBuildRequest build;
    build.exportFolder = Prefs().exportFolder;
    build.projectName = folder.name;
    build.replaceExisting = replace;
    build.audioWorkFolder = Prefs().audioDestinationFolder;
    build.imageWorkFolder = Prefs().imageDestinationFolder;
    build.guard = CurrentProtectedFolders(Prefs());
    build.timeline = CurrentTimelineSettings(*this);
    build.journalPath = ShowBuildJournalPath();
    build.marking = BuildUsedMarking(*this);

    // The video lasts the song; the slides cover it.
    const double length = std::max(song.duration, 0.0);
    if (RoundedSeconds(length) > 0) {
        ShowVideoDurationSpins(*this, RoundedSeconds(length));
        UpdateImagesNeeded();
        ShowSlideCountSpins(*this, SlidesToCover(length, ComputeShowTiming(build.timeline)));
        UpdateCalculatedDuration();
    }
    std::vector<std::string> selection = SelectedTreePicturePaths(m_imageTree, true);
    if (!m_imageTree->GetRootItem().IsOk()) {
        Box("Select a folder (or the root) in the image tree.", wxICON_WARNING);
        return false;
    }

    ShowProgressPump pump(this, kCaption, wxString::FromUTF8("Exporting: " + folder.name));
    build.progress = pump.Callback();
    std::mt19937 generator{std::random_device{}()};
    const RandomShowResult result =
        ExportSingleSongProject(std::move(build), song, librarySourceFolder, std::move(selection), generator);
    pump.Close();

    const ShowBuildResult& built = result.build;
    for (const std::string& warning : built.warnings)
        LoggerUtils::LogWarning("Random Single Song: " + warning);
    const long icon = built.warning ? wxICON_WARNING : wxICON_ERROR;
    switch (built.status) {
    case ShowBuildStatus::Cancelled: return false;
    case ShowBuildStatus::Refused: Box(built.message, icon); return false;
    case ShowBuildStatus::Failed:
        LoggerUtils::LogError("onRandomSingleSongButtonClick: " + built.message);
        Box(built.message, icon);
        return false;
    case ShowBuildStatus::Built: break;
    }
    TrackManifestEntries.clear(); // the songs were marked used before the project went into place
    if (showCompletionBox) Box("Export created in:\n" + built.projectFolder, wxICON_INFORMATION);
    SetStatusText(wxString::FromUTF8("Random Single Song export complete: " + built.folderName), 0);
    return true;
}
