// Random Single Song: one project per song of the generated list (or one random song of
// the genre), asking between songs whether to pause, finish without asking or stop. A
// paused batch waits for the button, relabelled "Continue Next Song". The batch's rules
// live in show/SingleSongBatch, the export itself in show/ShowProject.
#include "frame/shows/ShowsController.h"

#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/WorkFolderGuard.h"
#include "dialogs/BatchNextActionDialog.h"
#include "export/TrackManifest.h"
#include "frame/ShowWindowHelpers.h"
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
// Turns a click on the button into exports, with singleSongBatch_ carrying the queue and position
// from one click to the next. A click first passes RefuseSingleSong, then fills the queue unless a
// batch is already active, looks up the source folder and enters the export loop. The loop returns
// true only when the queue is used up, and only then does FinishSingleSongBatch run. A pause keeps
// the batch, while a stop, a failed song or an exception resets it.
const wxString kCaption = "Random Single Song";

void Box(const std::string& text, long icon)
{
    ShowBuilderBox(text, kCaption, wxOK | icon);
}
} // namespace

void ShowsController::ShowContinueNextSongButton()
{
    wxButton* button = view_.m_randomSingleSongButton;
    if (!button) return;
    // The look is saved on the first pause only. In a queue of three paused after songs 1 and 2,
    // the second call would otherwise save the yellow "Continue Next Song" look as the button's
    // own.
    if (!singleSongButtonLook_.saved) {
        singleSongButtonLook_.label = button->GetLabel();
        singleSongButtonLook_.background = button->GetBackgroundColour();
        singleSongButtonLook_.foreground = button->GetForegroundColour();
        singleSongButtonLook_.saved = true;
    }
    button->SetLabel("Continue Next Song");
    button->SetBackgroundColour(wxColour(255, 255, 0));
    button->SetForegroundColour(*wxBLACK);
    button->Refresh();
}

// Works for a batch that never paused too: with no saved look the button is left alone and only
// the batch state is reset.
void ShowsController::ResetSingleSongBatch()
{
    singleSongBatch_.Reset();
    if (view_.m_randomSingleSongButton && singleSongButtonLook_.saved) {
        view_.m_randomSingleSongButton->SetLabel(singleSongButtonLook_.label);
        view_.m_randomSingleSongButton->SetBackgroundColour(singleSongButtonLook_.background);
        view_.m_randomSingleSongButton->SetForegroundColour(singleSongButtonLook_.foreground);
        view_.m_randomSingleSongButton->Refresh();
    }
    // Cleared so that the next batch's first pause reads the button's look afresh.
    singleSongButtonLook_.saved = false;
}

void ShowsController::onRandomSingleSongButtonClick(wxCommandEvent& /*event*/)
{
    try {
        // Refusals before the batch is touched leave a paused batch paused.
        if (RefuseSingleSong()) return;
        // An active batch here is a paused one, so its queue and position are kept and the export
        // goes on from there.
        if (!singleSongBatch_.active && !BeginSingleSongBatch()) return;
        std::string source, error;
        // Looked up on every click, so a resumed batch uses the library active now. A failure
        // here, unlike a refusal above, also ends a paused batch.
        if (!ActiveSourceFolder(source, error)) {
            Box(error, wxICON_ERROR);
            ResetSingleSongBatch();
            return;
        }
        if (ExportSingleSongBatch(source)) FinishSingleSongBatch();
    } catch (const std::exception& ex) {
        ResetSingleSongBatch();
        ReportShowFault("onRandomSingleSongButtonClick", kCaption, ex.what());
    } catch (...) {
        ResetSingleSongBatch();
        ReportShowFault("onRandomSingleSongButtonClick", kCaption, "unknown error");
    }
}

// Runs on resuming clicks as well as first ones. The export folder is made only after the plan's
// refusals have passed, so a refused click creates nothing.
bool ShowsController::RefuseSingleSong()
{
    const CommandPlan batch =
        SingleSongBatchPlan(BuilderBusyReason(), parts_.Playback().Playing(), Prefs().exportFolder,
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

// The flag given to Start records where the queue came from: true lets FinishSingleSongBatch empty
// the generated list, false leaves that list alone.
bool ShowsController::BeginSingleSongBatch()
{
    if (!parts_.Generated().Songs().empty()) {
        singleSongBatch_.Start(parts_.Generated().Songs(), true);
        return true;
    }
    // Loads the selected genre before Library() is read, so the pool reflects the current choice.
    parts_.Audio().LoadAudioForSelectedGenre();
    const std::vector<AudioTrack> pool = parts_.Audio().Browser().Library();
    if (pool.empty()) {
        Box("No audio tracks available. Scan music or change genre and try again.", wxICON_WARNING);
        return false;
    }
    // An empty result is told apart from an empty pool, because here songs exist but none is left
    // to draw from.
    std::vector<AudioTrack> candidates = SingleSongCandidates(
        pool, Prefs().useUniqueSongs, [this](const AudioTrack& song) { return parts_.Audio().UsedSongs().IsSongUsed(song); });
    if (candidates.empty()) {
        Box("No candidate songs available (Unique Songs may be filtering everything).\nRemove "
            "songs from Used, change genre, or disable Unique Songs.",
            wxICON_WARNING);
        return false;
    }
    std::mt19937 generator{std::random_device{}()};
    singleSongBatch_.Start(DrawSingleSong(std::move(candidates), generator), false);
    return true;
}

// Returns false for a pause as well as for a stop or failure, so the caller leaves the generated
// list untouched in all three cases.
bool ShowsController::ExportSingleSongBatch(const std::string& librarySourceFolder)
{
    while (singleSongBatch_.position < singleSongBatch_.queue.size()) {
        const AudioTrack song = singleSongBatch_.queue[singleSongBatch_.position];
        if (!ExportSingleSong(song, librarySourceFolder, singleSongBatch_.ShowsCompletionBox())) {
            ResetSingleSongBatch();
            return false;
        }
        // Advanced before the question is asked, so a pause after the first of three songs leaves
        // position at 1 and the next click starts with the second song instead of exporting the
        // first again.
        ++singleSongBatch_.position;
        // Nothing is asked after the last song, so a queue of one song never shows the dialog.
        if (singleSongBatch_.position >= singleSongBatch_.queue.size()) break;
        if (singleSongBatch_.finishWithSelected) continue;
        switch (AskBatchNextAction(&view_)) {
        case NextAction::Stop: ResetSingleSongBatch(); return false;
        // The break leaves the switch, not the loop; from the next song on, the finishWithSelected
        // test above skips the question.
        case NextAction::FinishWithSelected: singleSongBatch_.finishWithSelected = true; break;
        case NextAction::Pause:
            ShowContinueNextSongButton();
            view_.SetStatusText(wxString::FromUTF8(PausedStatusText(
                                     singleSongBatch_, Prefs().defaultImageDuration, Prefs().useTransitions,
                                     Prefs().transitionDurationSecondsSetting)),
                                 0);
            return false;
        }
    }
    return true;
}

void ShowsController::FinishSingleSongBatch()
{
    // Read before the reset, which clears the batch's state.
    const bool fromGenerated = singleSongBatch_.fromGeneratedList;
    ResetSingleSongBatch();
    if (!fromGenerated) return;
    // The generated list was the batch's queue: its songs are exported now.
    parts_.Generated().Replace({});
}

// Builds a fresh command for each song, with the settings and tree selection as they stand at that
// moment. Any end other than Done returns false, which makes the loop drop the rest of the batch.
bool ShowsController::ExportSingleSong(const AudioTrack& song, const std::string& librarySourceFolder,
                                       bool showCompletionBox)
{
    SingleSongCommandInput in;
    in.song = song;
    in.librarySourceFolder = librarySourceFolder;
    in.treeAvailable = view_.m_imageTree != nullptr;
    in.treeHasRoot = view_.m_imageTree && view_.m_imageTree->GetRootItem().IsOk();
    if (view_.m_imageTree) in.selection = SelectedTreePicturePaths(view_.m_imageTree, true);
    // Points into the batch, so the folder-name record is shared by all its songs and survives a
    // pause.
    in.folderNameUses = &singleSongBatch_.folderNameUses;
    in.showCompletionBox = showCompletionBox;
    in.build = CurrentBuildRequest();
    in.build.guard = CurrentProtectedFolders(Prefs());
    in.showDuration = [this](long long seconds, int slideCount) {
        ShowVideoDurationSpins(seconds);
        UpdateImagesNeeded();
        // Must follow UpdateImagesNeeded, which works out a count from the duration spins; the
        // show's own slide count then replaces it, and the calculated duration is refreshed from
        // that.
        SetSlideCount(slideCount);
        UpdateCalculatedDuration();
    };
    in.beforeAct = [this] { CleanUpLeftovers(); };
    SingleSongCommand command(std::move(in), std::random_device{}());
    return RunInWindow(command, CurrentProtectedFolders(Prefs()), &view_).end == CommandEnd::Done;
}
