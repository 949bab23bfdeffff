// What every show build starts from, and the clean-up of killed builds.
#include "frame/shows/ShowsController.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "export/EdlWriter.h"
#include "frame/PictavoBaseFrame.h"
#include "media/AudioLength.h"
#include "show/ShowStaging.h"
#include "threads/WorkerSet.h"

#include <wx/spinctrl.h>

#include <algorithm>

// Gathers what the builders need from the settings, the page and the other window parts, and
// undoes what an interrupted build left behind. CurrentBuildRequest joins the folders, the
// timeline settings, the journal path and the song marking into one request. The marking and the
// clean-up share TakeBackUsedMarks, so used marks are withdrawn in one way. The constructor
// registers the slide copy with the window's workers, and BuilderBusyReason checks that same copy
// before a builder starts.
ShowsController::ShowsController(WindowParts& parts) : parts_(parts), view_(parts.View())
{
    // The close asks the copy to end and waits for it like for any worker.
    parts_.Workers().TrackJob(slideCopy_);
}

const Settings& ShowsController::Prefs() const
{
    return parts_.Prefs();
}

ShowTimelineSettings ShowsController::TimelineSettings() const
{
    const Settings& prefs = Prefs();
    ShowTimelineSettings s;
    s.imageSeconds = prefs.defaultImageDuration;
    s.useTransitions = prefs.useTransitions;
    s.transitionMode = prefs.transitionMode;
    s.transitionSeconds = prefs.transitionDurationSecondsSetting;
    s.width = prefs.resolutionWidth;
    s.height = prefs.resolutionHeight;
    s.exportEdl = prefs.exportEDL;
    s.colorToken = MarkerColorTokenForText(prefs.edlMarkerColor);
    s.readSongLength = MakeSongLengthReader();
    return s;
}

// Fills folder through the image part and copies its message whether or not a folder was found;
// the return value tells the two cases apart.
bool ShowsController::ActiveSourceFolder(std::string& folder, std::string& message) const
{
    const SessionOutcome found = parts_.Image().ActiveSourceFolderFor(folder);
    message = found.message.text;
    return found.ok;
}

// Reads the spins directly, with a missing one as 0: 1 h, 10 min and 5 s give 3600 + 600 + 5 =
// 4205.
int ShowsController::VideoDurationSpinSeconds() const
{
    auto value = [](wxSpinCtrl* spin) { return spin ? spin->GetValue() : 0; };
    return value(view_.m_videoHoursSpin) * 3600 + value(view_.m_videoMinutesSpin) * 60 +
           value(view_.m_videoSecondsSpin);
}

// Splits seconds over the spins, so 3725 becomes 1, 2 and 5, and a negative value becomes 0. It
// only writes the spins: the caller must then refresh the slide count and labels, as
// ShowChosenShowSongs does.
void ShowsController::ShowVideoDurationSpins(long long seconds)
{
    seconds = std::max<long long>(seconds, 0);
    if (view_.m_videoHoursSpin) view_.m_videoHoursSpin->SetValue(static_cast<int>(seconds / 3600));
    if (view_.m_videoMinutesSpin)
        view_.m_videoMinutesSpin->SetValue(static_cast<int>((seconds % 3600) / 60));
    if (view_.m_videoSecondsSpin) view_.m_videoSecondsSpin->SetValue(static_cast<int>(seconds % 60));
}

int ShowsController::CurrentSlideCount() const
{
    return view_.m_imagesNeededSpin ? view_.m_imagesNeededSpin->GetValue() : 0;
}

// An empty string means that a builder may start; other text is the reason to show the user.
std::string ShowsController::BuilderBusyReason() const
{
    // Both copies write into a work folder a builder empties or moves.
    if (parts_.IsAnyWorkerRunning() || parts_.AudioLibrary().CopyRunning() || slideCopy_.Running())
        return "Please wait for active scans or copy operations to finish.";
    return {};
}

// The store is saved only when a key was really removed, so taking back unknown keys writes
// nothing.
void ShowsController::TakeBackUsedMarks(const std::vector<std::string>& keys)
{
    if (parts_.Audio().UsedSongs().Store().RemoveKeys(keys) > 0) parts_.Audio().UsedSongs().SaveUsedSongs();
}

// With unique songs switched off the three functions stay empty, and callers test marking.mark to
// see whether marking is wanted. The functions capture this controller and must not be called
// after it is gone.
ShowUsedMarking ShowsController::BuildUsedMarking()
{
    ShowUsedMarking marking;
    if (!Prefs().useUniqueSongs) return marking;
    // Gives only the keys that marking would newly add. Taking back just these leaves songs alone
    // that were already marked before the build.
    marking.keysToMark = [this](const std::vector<AudioTrack>& songs) {
        return parts_.Audio().UsedSongs().Store().KeysMarkWouldAdd(songs);
    };
    marking.mark = [this](const std::vector<AudioTrack>& songs) {
        parts_.Audio().UsedSongs().MarkSongsUsed(songs);
    };
    marking.unmark = [this](const std::vector<std::string>& keys) { TakeBackUsedMarks(keys); };
    return marking;
}

ShowBuildRequest ShowsController::CurrentBuildRequest()
{
    ShowBuildRequest build;
    build.exportFolder = Prefs().exportFolder;
    build.audioWorkFolder = Prefs().audioDestinationFolder;
    build.imageWorkFolder = Prefs().imageDestinationFolder;
    build.timeline = TimelineSettings();
    build.journalPath = ShowBuildJournalPath();
    build.marking = BuildUsedMarking();
    return build;
}

// Runs as the beforeAct step of a move or a random show. A std::exception is only logged, so a
// failed clean-up does not stop the action that follows.
void ShowsController::CleanUpLeftovers()
{
    try {
        const StagingCleanup done =
            CleanUpShowStaging(Prefs().exportFolder, CurrentProtectedFolders(Prefs()), ShowBuildJournalPath(),
                               [this](const std::vector<std::string>& keys) { TakeBackUsedMarks(keys); });
        for (const std::string& problem : done.problems) LoggerUtils::LogWarning("Show clean-up: " + problem);
        // Writes the summary only if something was removed, restored or taken back, so an ordinary
        // start adds no line to the log.
        if (done.buildingRemoved + done.replacedRestored + done.replacedRemoved > 0 ||
            !done.usedKeysToTakeBack.empty())
            LoggerUtils::LogInfo("Show clean-up: removed " + std::to_string(done.buildingRemoved) +
                                 " unfinished build(s), put back " + std::to_string(done.replacedRestored) +
                                 " earlier project(s), removed " + std::to_string(done.replacedRemoved) +
                                 " replaced project(s), took back " +
                                 std::to_string(done.usedKeysToTakeBack.size()) + " used mark(s).");
        if (done.filesMovedBack > 0)
            LoggerUtils::LogInfo("Show clean-up: put " + std::to_string(done.filesMovedBack) +
                                 " file(s) of an unfinished move back into the work folders.");
        // These files stay where they are, so the log names each place for the user to find them.
        for (const std::string& kept : done.keptVisible)
            LoggerUtils::LogWarning(
                "Show clean-up: files of an unfinished move that could not go back are in " + kept);
    } catch (const std::exception& ex) {
        LoggerUtils::LogWarning(std::string("Show clean-up: ") + ex.what());
    }
}
