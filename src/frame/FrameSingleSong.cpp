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
#include "frame/shows/ShowsController.h"
#include "frame/WindowCommandPrompt.h"
#include "show/ProjectNames.h"
#include "show/ShowCommands.h"
#include "show/ShowProject.h"
#include "show/ShowStaging.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>

#include <exception>
#include <random>

namespace {
// Runs a queue of songs through one export each, driven by a single button that both starts and
// resumes the work. A click first has to pass RefuseSingleSong, then fills singleSongBatch if none
// is active, and then loops in ExportSingleSongBatch, which moves the batch's position on after
// each successful export. The batch lives on the frame, so a pause simply returns and the next
// click carries on from the stored position. Completion, a stop, a failed export and an exception
// all go through ResetSingleSongBatch, which also gives the button back its saved look.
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
    // The look is saved only at the first pause of a batch. Saving it again at a second pause
    // would record the yellow "Continue Next Song" look as the one to restore.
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
    // Cleared so that the next batch saves the button's look afresh. A batch that never paused has
    // nothing saved, and the button is left alone.
    singleSongButtonLook.saved = false;
}

void PictavoBaseFrame::onRandomSingleSongButtonClick(wxCommandEvent& /*event*/)
{
    try {
        // Refusals before the batch is touched leave a paused batch paused.
        if (RefuseSingleSong()) return;
        // A paused batch is still active, so its click skips the setup and resumes the existing
        // queue.
        if (!singleSongBatch.active && !BeginSingleSongBatch()) return;
        std::string source, error;
        // Unlike the refusals above, a source folder that cannot be determined ends the batch,
        // even one that was paused.
        if (!Shows().ActiveSourceFolder(source, error)) {
            Box(error, wxICON_ERROR);
            ResetSingleSongBatch();
            return;
        }
        // False covers a pause as well as a stop or a failure, so the generated list is cleared
        // only after the whole queue has been exported.
        if (ExportSingleSongBatch(source)) FinishSingleSongBatch();
    } catch (const std::exception& ex) {
        ResetSingleSongBatch();
        ReportShowFault("onRandomSingleSongButtonClick", kCaption, ex.what());
    } catch (...) {
        ResetSingleSongBatch();
        ReportShowFault("onRandomSingleSongButtonClick", kCaption, "unknown error");
    }
}

// True means the click goes no further; the user has already been told why in a box. The export
// folder is created here only after the plan has passed its checks.
bool PictavoBaseFrame::RefuseSingleSong()
{
    const CommandPlan batch =
        SingleSongBatchPlan(Shows().BuilderBusyReason(), Playback().Playing(), Prefs().exportFolder,
                            Prefs().audioDestinationFolder, Prefs().imageDestinationFolder);
    if (const CommandMessage why = PlanRefusal(batch, CurrentProtectedFolders(Prefs())); !why.empty()) {
        Box(why.text, CommandIconStyle(why.icon));
        return true;
    }
    std::string error;
    if (!MakeExportFolder(Prefs().exportFolder, error)) {
        LoggerUtils::LogError("onRandomSingleSongButtonClick: failed to create export base folder: " + error);
        Box("Failed to create export base folder:\n" + error, wxICON_ERROR);
        return true;
    }
    return false;
}

// A generated list takes precedence and is queued whole; without one, a single song is drawn from
// the library of the selected genre. The flag given to Start records which case it was, for
// FinishSingleSongBatch to act on. On false no batch has been started.
bool PictavoBaseFrame::BeginSingleSongBatch()
{
    if (!audio.generatedTracks.empty()) {
        singleSongBatch.Start(audio.generatedTracks, true);
        return true;
    }
    Audio().LoadAudioForSelectedGenre();
    const std::vector<AudioTrack> pool = Audio().Browser().Library();
    if (pool.empty()) {
        Box("No audio tracks available. Scan music or change genre and try again.", wxICON_WARNING);
        return false;
    }
    std::vector<AudioTrack> candidates =
        SingleSongCandidates(pool, Prefs().useUniqueSongs,
                             [this](const AudioTrack& song) { return Audio().UsedSongs().IsSongUsed(song); });
    if (candidates.empty()) {
        Box("No candidate songs available (Unique Songs may be filtering everything).\nRemove "
            "songs from Used, change genre, or disable Unique Songs.",
            wxICON_WARNING);
        return false;
    }
    std::mt19937 generator{std::random_device{}()};
    singleSongBatch.Start(DrawSingleSong(std::move(candidates), generator), false);
    return true;
}

// Returns true only when the queue has been run to its end. With three songs and a pause after the
// first, position is 1, and the next click starts with the second song.
bool PictavoBaseFrame::ExportSingleSongBatch(const std::string& librarySourceFolder)
{
    while (singleSongBatch.position < singleSongBatch.queue.size()) {
        const AudioTrack song = singleSongBatch.queue[singleSongBatch.position];
        if (!ExportSingleSong(song, librarySourceFolder, singleSongBatch.ShowsCompletionBox())) {
            ResetSingleSongBatch();
            return false;
        }
        // Moved on before the user is asked, so that a pause resumes with the next song instead of
        // exporting this one again.
        ++singleSongBatch.position;
        // After the last song there is nothing left to decide, so no question is asked.
        if (singleSongBatch.position >= singleSongBatch.queue.size()) break;
        if (singleSongBatch.finishWithSelected) continue;
        switch (AskBatchNextAction(this)) {
        case NextAction::Stop: ResetSingleSongBatch(); return false;
        // This break leaves only the switch. The loop goes on, and the check above skips the
        // question for the remaining songs.
        case NextAction::FinishWithSelected: singleSongBatch.finishWithSelected = true; break;
        case NextAction::Pause:
            ShowContinueNextSongButton();
            SetStatusText(wxString::FromUTF8(PausedStatusText(singleSongBatch, Prefs().defaultImageDuration,
                                                              Prefs().useTransitions,
                                                              Prefs().transitionDurationSecondsSetting)),
                          0);
            // Returns without a reset, which keeps the queue and position for the next click.
            return false;
        }
    }
    return true;
}

void PictavoBaseFrame::FinishSingleSongBatch()
{
    // Taken before the reset, because the batch's state is not to be relied on after it.
    const bool fromGenerated = singleSongBatch.fromGeneratedList;
    ResetSingleSongBatch();
    if (!fromGenerated) return;
    // The generated list was the batch's queue: its songs are exported now.
    audio.generatedTracks.clear();
    RefreshGeneratedList();
    UpdateSelectedAudioDuration();
}

bool PictavoBaseFrame::ExportSingleSong(const AudioTrack& song, const std::string& librarySourceFolder,
                                        bool showCompletionBox)
{
    SingleSongCommandInput in;
    in.song = song;
    in.librarySourceFolder = librarySourceFolder;
    in.treeAvailable = m_imageTree != nullptr;
    in.treeHasRoot = m_imageTree && m_imageTree->GetRootItem().IsOk();
    // The selection is read again for each song, so a change made during a pause counts for the
    // songs that follow. With nothing selected, the whole tree is used.
    if (m_imageTree) in.selection = SelectedTreePicturePaths(m_imageTree, true);
    // The command gets the batch's own record, not a copy, so the uses carry over from one song to
    // the next.
    in.folderNameUses = &singleSongBatch.folderNameUses;
    in.showCompletionBox = showCompletionBox;
    in.build = Shows().CurrentBuildRequest();
    in.build.guard = CurrentProtectedFolders(Prefs());
    in.showDuration = [this](long long seconds, int slideCount) {
        Shows().ShowVideoDurationSpins(seconds);
        UpdateImagesNeeded();
        Shows().ShowSlideCountSpins(slideCount);
        UpdateCalculatedDuration();
    };
    in.beforeAct = [this] { Shows().CleanUpLeftovers(); };
    SingleSongCommand command(std::move(in), std::random_device{}());
    // Any end other than Done counts as a failure, upon which ExportSingleSongBatch drops the rest
    // of the queue.
    return RunInWindow(command, CurrentProtectedFolders(Prefs()), this).end == CommandEnd::Done;
}
