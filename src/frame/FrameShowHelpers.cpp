// Window-side helpers of the show builders (see ShowWindowHelpers.h).
#include "frame/ShowWindowHelpers.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "export/EdlWriter.h"
#include "frame/PictavoBaseFrame.h"
#include "library/LibraryRules.h"
#include "media/AudioLength.h"
#include "show/ShowStaging.h"
#include "threads/BaseWorkerThread.h"

#include <nlohmann/json.hpp>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
// Between percentage steps the dialog is still pumped this often, so a long stage (one
// big file, or a thousand small ones inside one percent) keeps the window painted and
// Cancel answered.
constexpr auto kPumpInterval = std::chrono::milliseconds(40);
} // namespace

ShowProgressPump::ShowProgressPump(wxWindow* parent, const wxString& title, const wxString& message)
{
    EnsureActiveEventLoop();
    dialog_ = std::make_unique<wxProgressDialog>(
        title, message, 100, parent, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    lastUpdate_ = std::chrono::steady_clock::now();
}

ShowProgressPump::~ShowProgressPump()
{
    Close();
}

void ShowProgressPump::Close()
{
    if (!dialog_) return;
    dialog_->Hide();
    dialog_.reset();
}

bool ShowProgressPump::Report(int percent, const std::string& message)
{
    if (cancelled_) return false;
    if (!dialog_) return true;
    percent = std::clamp(percent, 0, 100);
    const auto now = std::chrono::steady_clock::now();
    if (percent == lastPercent_ && now - lastUpdate_ < kPumpInterval) return true;
    lastPercent_ = percent;
    longestGap_ = std::max(longestGap_, now - lastUpdate_);
    lastUpdate_ = now;
    ++updates_;
    // The last step reaches the maximum, which would end a generic dialog by itself.
    if (!dialog_->Update(std::min(percent, 99), wxString::FromUTF8(message))) cancelled_ = true;
    return !cancelled_;
}

ShowProgress ShowProgressPump::Callback()
{
    return [this](int percent, const std::string& message) { return Report(percent, message); };
}

ShowTimelineSettings CurrentTimelineSettings(const PictavoBaseFrame& frame)
{
    ShowTimelineSettings s;
    s.imageSeconds = frame.Prefs().defaultImageDuration;
    s.useTransitions = frame.Prefs().useTransitions;
    s.transitionMode = frame.Prefs().transitionMode;
    s.transitionSeconds = frame.Prefs().transitionDurationSecondsSetting;
    s.width = frame.Prefs().resolutionWidth;
    s.height = frame.Prefs().resolutionHeight;
    s.exportEdl = frame.Prefs().exportEDL;
    s.colorToken = MarkerColorTokenForText(frame.Prefs().edlMarkerColor);
    s.readSongLength = MakeSongLengthReader();
    return s;
}

bool ActiveLibrarySourceFolder(const PictavoBaseFrame& frame, std::string& folder, std::string& message)
{
    const SessionOutcome found = frame.Libraries().ActiveSourceFolderFor(folder);
    message = found.message.text;
    return found.ok;
}

std::vector<std::string> SelectedTreePicturePaths(wxTreeCtrl* tree, bool wholeSubtrees)
{
    std::vector<std::string> paths;
    if (!tree) return paths;
    paths.reserve(4096);
    wxArrayTreeItemIds items;
    tree->GetSelections(items);
    if (items.empty() && wholeSubtrees && tree->GetRootItem().IsOk()) items.push_back(tree->GetRootItem());
    for (const wxTreeItemId item : items) {
        auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item));
        if (!data && !wholeSubtrees) continue;
        if (data && data->IsFile())
            paths.push_back(data->GetPath());
        else
            CollectTreeFilePaths(tree, item, paths);
    }
    return paths;
}

int VideoDurationSpinSeconds(const PictavoBaseFrame& frame)
{
    auto value = [](wxSpinCtrl* spin) { return spin ? spin->GetValue() : 0; };
    return value(frame.m_videoHoursSpin) * 3600 + value(frame.m_videoMinutesSpin) * 60 +
           value(frame.m_videoSecondsSpin);
}

void ShowVideoDurationSpins(PictavoBaseFrame& frame, long long seconds)
{
    seconds = std::max<long long>(seconds, 0);
    if (frame.m_videoHoursSpin) frame.m_videoHoursSpin->SetValue(static_cast<int>(seconds / 3600));
    if (frame.m_videoMinutesSpin) frame.m_videoMinutesSpin->SetValue(static_cast<int>((seconds % 3600) / 60));
    if (frame.m_videoSecondsSpin) frame.m_videoSecondsSpin->SetValue(static_cast<int>(seconds % 60));
}

void ShowSlideCountSpins(PictavoBaseFrame& frame, int count)
{
    // The spins, their label and ImagesNeeded hold one value.
    frame.SetSlideCount(count);
}

int CurrentSlideCount(const PictavoBaseFrame& frame)
{
    return frame.m_imagesNeededSpin ? frame.m_imagesNeededSpin->GetValue() : 0;
}

std::string ShowBuilderBusyReason(const PictavoBaseFrame& frame)
{
    // Both copies write into a work folder a builder empties or moves.
    if (frame.IsAnyWorkerRunning() || frame.jobs.audioCopy.Running() ||
        frame.workers.HoldsTracked(WorkerTaskCode::SlideCopy))
        return "Please wait for active scans or copy operations to finish.";
    return {};
}

namespace {

/// Marks a show made and could not keep: gone from the record, and saved when any went.
void TakeBackUsedMarks(PictavoBaseFrame& frame, const std::vector<std::string>& keys)
{
    if (frame.audio.usedSongStore.RemoveKeys(keys) > 0) frame.SaveUsedSongs();
}

} // namespace

ShowUsedMarking BuildUsedMarking(PictavoBaseFrame& frame)
{
    ShowUsedMarking marking;
    if (!frame.Prefs().useUniqueSongs) return marking;
    marking.keysToMark = [&frame](const std::vector<AudioTrack>& songs) {
        return frame.audio.usedSongStore.KeysMarkWouldAdd(songs);
    };
    marking.mark = [&frame](const std::vector<AudioTrack>& songs) { frame.MarkSongsUsed(songs); };
    marking.unmark = [&frame](const std::vector<std::string>& keys) { TakeBackUsedMarks(frame, keys); };
    return marking;
}

void CleanUpShowLeftovers(PictavoBaseFrame& frame)
{
    try {
        const StagingCleanup done = CleanUpShowStaging(
            frame.Prefs().exportFolder, CurrentProtectedFolders(frame.Prefs()), ShowBuildJournalPath(),
            [&frame](const std::vector<std::string>& keys) { TakeBackUsedMarks(frame, keys); });
        for (const std::string& problem : done.problems) LoggerUtils::LogWarning("Show clean-up: " + problem);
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
        for (const std::string& kept : done.keptVisible)
            LoggerUtils::LogWarning(
                "Show clean-up: files of an unfinished move that could not go back are in " + kept);
    } catch (const std::exception& ex) {
        LoggerUtils::LogWarning(std::string("Show clean-up: ") + ex.what());
    }
}

bool MakeExportFolder(const std::string& folder, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::u8path(folder);
    if (std::filesystem::exists(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

void ReportShowFault(const char* handler, const wxString& caption, const std::string& what)
{
    LoggerUtils::LogError(std::string(handler) + ": " + what);
    ShowBuilderBox(what, caption, wxOK | wxICON_ERROR);
}

int ShowBuilderBox(const std::string& text, const wxString& caption, long style)
{
    wxMessageDialog box(nullptr, wxString::FromUTF8(text), caption, style);
    return box.ShowModal();
}
