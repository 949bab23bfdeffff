// The receivers of worker events: the progress receiver (gauges, scan counters,
// time labels, status text) and the completion dispatcher (a table from task code
// to finisher; a finisher releases the worker, tells the user, refreshes what the
// task changed, and for scans moves the batches on). What a message or a result
// means is decided by the wx-free rules in ProgressRules and ScanBatch; the
// handlers here only apply it.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioTrack.h"
#include "core/LoggerUtils.h"
#include "scan/ScanQueue.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "scan/ProgressRules.h"
#include "scan/ScanBatch.h"
#include "threads/BaseWorkerThread.h"
#include "threads/ScanWorkerThread.h"

#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace {

// Reads whether an event's payload holds a value of a given type. Asking the toolkit
// for the wrong type reads garbage (its check is only an assertion), and some senders
// attach nothing.
struct PayloadProbe : wxThreadEvent {
    template <typename T>
    static bool Holds(const wxThreadEvent& event)
    {
        const wxAny wxThreadEvent::*payload = &PayloadProbe::m_payload;
        return (event.*payload).CheckType<T>();
    }
};

/// The JSON text a completion carries, "" when it carries none.
std::string JsonPayload(const wxThreadEvent& event)
{
    return PayloadProbe::Holds<WorkerJsonPayload>(event) ? event.GetPayload<WorkerJsonPayload>()
                                                         : std::string();
}

/// The boxes of the completion branches have no parent window.
int ShowBox(const wxString& text, const wxString& caption, long style)
{
    wxMessageDialog box(nullptr, text, caption, style);
    return box.ShowModal();
}

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

void SetLabelIfChanged(wxStaticText* label, const wxString& text)
{
    if (label && label->GetLabel() != text) label->SetLabel(text);
}

void SetGauge(wxGauge* gauge, int value, bool range100)
{
    if (!gauge) return;
    if (range100 && gauge->GetRange() != 100) gauge->SetRange(100);
    if (gauge->GetValue() != value) gauge->SetValue(value);
}

void LogDropped(const BatchStep& step, const char* batch)
{
    for (const std::string& name : step.dropped)
        LoggerUtils::LogWarning(std::string(batch) + ": scan of '" + name +
                                "' could not start; moving on to the next entry.");
}

} // namespace

// ---------------------------------------------------------------- cancel

void PictavoBaseFrame::RequestImageScanCancel()
{
    // The request names the scan's own task code, so an audio delete bound on the same
    // window lets it pass and never takes it for itself.
    int code = currentScanType == "UpdateScan" ? WorkerTaskCode::UpdateScan : WorkerTaskCode::ImageScan;
    if (auto* scan = dynamic_cast<ScanWorkerThread*>(workers.imageScanThread)) code = scan->GetScanType();
    QueueWorkerCancel(this, code);
}

// ---------------------------------------------------------------- progress

void PictavoBaseFrame::OnWorkerProgress(wxThreadEvent& event)
{
    const int percent = event.GetInt();
    const wxString message = event.GetString();
    const wxScopedCharBuffer utf8 = message.utf8_str();
    const std::string_view text(utf8.data(), utf8.length());
    const ProgressPlan plan = PlanProgress(percent, text, imageScanActive);

    if (plan.newFilesLabel)
        SetLabelIfChanged(m_totalFilesLabel, Utf8(NewFilesLabelText(*plan.newFilesLabel)));
    if (plan.foldersLabel)
        SetLabelIfChanged(m_totalFoldersLabel, Utf8(TotalFoldersLabelText(*plan.foldersLabel)));

    if (plan.enterBusy) SetControlsBusy(true);
    if (plan.gauge == ProgressGauge::Image)
        SetGauge(m_imageGauge, plan.gaugeValue, plan.gaugeRange100);
    else if (plan.gauge == ProgressGauge::Audio)
        SetGauge(m_audioGauge, plan.gaugeValue, plan.gaugeRange100);
    if (plan.percentLabel)
        SetLabelIfChanged(m_percentCompletedLabel, Utf8(PercentCompleteLabelText(*plan.percentLabel)));

    if (plan.writeTimes && PayloadProbe::Holds<ProgressTimes>(event)) {
        const ProgressTimes times = event.GetPayload<ProgressTimes>();
        SetLabelIfChanged(m_timeScanningValue, times.elapsed);
        SetLabelIfChanged(m_estimatedTotalTimeValue, times.estimatedTotal);
        SetLabelIfChanged(m_remainingTimeValue, times.remaining);
    }

    wxString status = message;
    if (plan.appendPercent) status << " (" << percent << "%)";

    if (plan.showResumeBox) ShowBox(message, _("Scan Resume"), wxOK | wxICON_INFORMATION);

    if (!GetStatusBar()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - progressStatusWrittenAt >= std::chrono::milliseconds(kProgressStatusIntervalMs)) {
        progressStatusPendingSet = false;
        if (GetStatusBar()->GetStatusText(0) != status) SetStatusText(status, 0);
        progressStatusWritten = status;
        progressStatusWrittenAt = now;
        return;
    }
    // Too soon after the last write: keep the newest text and write it when the interval
    // is over, so the last message of a burst is always shown.
    progressStatusPending = status;
    progressStatusPendingSet = true;
    if (!progressStatusTimer.IsRunning()) {
        // The timer reports to itself; binding anew after an unbind keeps one handler.
        progressStatusTimer.Unbind(wxEVT_TIMER, &PictavoBaseFrame::FlushProgressStatus, this);
        progressStatusTimer.Bind(wxEVT_TIMER, &PictavoBaseFrame::FlushProgressStatus, this);
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - progressStatusWrittenAt).count();
        progressStatusTimer.StartOnce(std::max<int>(1, kProgressStatusIntervalMs - static_cast<int>(waited)));
    }
}

void PictavoBaseFrame::FlushProgressStatus(wxTimerEvent& WXUNUSED(event))
{
    if (!progressStatusPendingSet || !GetStatusBar()) return;
    progressStatusPendingSet = false;
    // Anyone else who wrote the status since (a completion, a handler) has the last word.
    if (GetStatusBar()->GetStatusText(0) != progressStatusWritten) return;
    SetStatusText(progressStatusPending, 0);
    progressStatusWritten = progressStatusPending;
    progressStatusWrittenAt = std::chrono::steady_clock::now();
}

// ---------------------------------------------------------------- completion

PictavoBaseFrame::CompletionFinisher PictavoBaseFrame::FinisherFor(long taskCode)
{
    static const struct {
        std::int32_t code;
        CompletionFinisher finish;
    } kRoutes[] = {
        {WorkerTaskCode::ImageScan, &PictavoBaseFrame::FinishImageSideScan},
        {WorkerTaskCode::UpdateScan, &PictavoBaseFrame::FinishImageSideScan},
        {WorkerTaskCode::AudioScan, &PictavoBaseFrame::FinishAudioScan},
        {WorkerTaskCode::AudioCopy, &PictavoBaseFrame::FinishAudioCopy},
        {WorkerTaskCode::ResolveAssetsMoveCode, &PictavoBaseFrame::FinishResolveAssetsMove},
        {WorkerTaskCode::AudioDelete, &PictavoBaseFrame::FinishAudioDelete},
        {WorkerTaskCode::PlaybackFinished, &PictavoBaseFrame::FinishPlayback},
        {WorkerTaskCode::ImageDelete, &PictavoBaseFrame::FinishImageDelete},
        {WorkerTaskCode::SlideCopy, &PictavoBaseFrame::FinishSlideCopy},
        {WorkerTaskCode::UpdateCheck, &PictavoBaseFrame::FinishUpdateCheck},
    };
    for (const auto& route : kRoutes)
        if (route.code == taskCode) return route.finish;
    return nullptr;
}

void PictavoBaseFrame::OnWorkerCompleted(wxThreadEvent& event)
{
    if (const CompletionFinisher finish = FinisherFor(event.GetExtraLong()))
        (this->*finish)(event);
    else
        FinishUnknownTask(event);
}

void PictavoBaseFrame::FinishUnknownTask(wxThreadEvent& /*event*/)
{
    if (m_imageGauge) m_imageGauge->SetValue(0);
    SetStatusText(_("Background task complete."), 0);
}

void PictavoBaseFrame::FinishAudioCopy(wxThreadEvent& event)
{
    if (m_audioGauge) m_audioGauge->SetValue(0);
    if (!audio.generatedTracks.empty() || (m_generatedAudioList && m_generatedAudioList->GetCount() > 0)) {
        audio.generatedTracks.clear();
        RefreshGeneratedList();
        UpdateSelectedAudioDuration();
    }
    ShowBox(wxString::Format(_("Audio copy complete!\n\nElapsed Time: %s"), event.GetString()),
            _("Audio Copy"), wxOK | wxICON_INFORMATION);
    WorkerSet::Release(workers.audioCopyThread);
    SetStatusText(_("Audio copy complete."), 0);
}

void PictavoBaseFrame::FinishResolveAssetsMove(wxThreadEvent& event)
{
    if (m_imageGauge) m_imageGauge->SetValue(0);
    ShowBox(wxString::Format(_("Resolve Assets move complete!\n\nElapsed Time: %s"), event.GetString()),
            _("Resolve Assets"), wxOK | wxICON_INFORMATION);
    if (useUniqueSongs && !lastMovedExportName.empty()) {
        try {
            const std::filesystem::path folder = std::filesystem::u8path(exportFolder) /
                                                 std::filesystem::u8path(lastMovedExportName) / "audio";
            const std::vector<AudioTrack> found = FindExportedSongs(folder.u8string(), audio.audioLibrary);
            if (!found.empty()) MarkSongsUsed(found);
        } catch (const std::exception&) {
            // A file-system fault only ends the marking.
        }
    }
    SetStatusText(_("Resolve Assets move complete."), 0);
}

void PictavoBaseFrame::FinishPlayback(wxThreadEvent& event)
{
    // A completion of a playback that was replaced by another changes nothing.
    if (!PayloadProbe::Holds<std::uint64_t>(event)) return;
    if (event.GetPayload<std::uint64_t>() != PlaybackRunId.load()) return;
    if (m_audioGauge) m_audioGauge->SetValue(0);
    WorkerSet::Release(workers.playbackThread);
    isPlaying = false;
    isPaused = false;
    SetStatusText(wxString::Format(_("Audio playback complete. Elapsed: %s"), event.GetString()), 0);
}

void PictavoBaseFrame::FinishSlideCopy(wxThreadEvent& event)
{
    workers.ReleaseTrackedWorker(WorkerTaskCode::SlideCopy);
    if (m_imageGauge) m_imageGauge->SetValue(0);
    ShowBox(wxString::Format(_("Slide show creation complete.\n\nElapsed Time: %s"), event.GetString()),
            _("Slide Show"), wxOK | wxICON_INFORMATION);
    SetStatusText(_("Slide show creation complete. (100%)"), 0);
}

void PictavoBaseFrame::FinishAudioDelete(wxThreadEvent& event)
{
    workers.ReleaseTrackedWorker(WorkerTaskCode::AudioDelete);
    if (m_audioGauge) m_audioGauge->SetValue(0);
    PopulateAvailableAudioList(this, audio.audioViewMode, audio.noGenreMode);
    UpdateSelectedAudioDuration();
    UpdateNoGenreButton();
    ShowBox(wxString::Format(_("Audio delete operation complete.\n\nElapsed Time: %s"), event.GetString()),
            _("Audio Delete"), wxOK | wxICON_INFORMATION);
    SetStatusText(_("Audio delete complete."), 0);
}

void PictavoBaseFrame::FinishImageDelete(wxThreadEvent& event)
{
    workers.ReleaseTrackedWorker(WorkerTaskCode::ImageDelete);
    const ImageDeleteResult result = ParseImageDeleteResult(event.GetInt(), JsonPayload(event));
    SetControlsBusy(false);
    if (m_imageGauge) m_imageGauge->SetValue(0);

    if (!result.restoredOnCancel) {
        if (result.markedCount > 0) {
            std::string library = db ? db->getActiveDbName() : std::string();
            if (library.empty() && m_databaseChoice && m_databaseChoice->GetSelection() != wxNOT_FOUND)
                library = m_databaseChoice->GetStringSelection().utf8_string();
            if (!library.empty()) imageTrashByDb.insert(library);
            if (m_emptyImageTrashButton) {
                m_emptyImageTrashButton->Freeze();
                m_emptyImageTrashButton->SetBackgroundColour(*wxYELLOW);
                m_emptyImageTrashButton->Refresh();
                m_emptyImageTrashButton->Thaw();
                m_emptyImageTrashButton->Update();
            }
            RemoveDeletedFromTree(result.deletedRelPaths);
            SetStatusText(
                wxString::Format(_("Delete complete: marked %d record(s). Use 'Empty Trash' to purge."),
                                 result.markedCount),
                0);
        } else {
            if (m_emptyImageTrashButton) {
                m_emptyImageTrashButton->SetBackgroundColour(wxNullColour);
                m_emptyImageTrashButton->Refresh();
            }
            ShowBox(_("No matching records were found to mark as deleted.\n\nCheck the log for preflight "
                      "counts and "
                      "sample paths."),
                    _("Delete"), wxOK | wxICON_WARNING);
        }
    }

    if (m_selectedImagesValue) m_selectedImagesValue->SetLabel(": 0");
    if (m_randomSlideShowButton) m_randomSlideShowButton->Disable();
}

void PictavoBaseFrame::RemoveDeletedFromTree(const std::vector<std::string>& paths)
{
    if (!m_imageTree || paths.empty()) return;
    if (paths.size() >= kDeleteTreeRebuildThreshold) {
        const std::string library = db ? db->getActiveDbName() : std::string();
        if (library.empty()) return;
        try {
            PopulateImageTree(library);
        } catch (...) {
            // The tree keeps what it shows; the next rebuild brings it up to date.
        }
        return;
    }

    const wxTreeItemId root = m_imageTree->GetRootItem();
    if (!root.IsOk()) return;
    // One depth-first walk finds every file node to drop (the first node of a path wins,
    // as a search from the root would find it), instead of one walk per path.
    std::unordered_set<std::string> wanted(paths.begin(), paths.end());
    std::unordered_map<std::string, wxTreeItemId> found;
    std::vector<wxTreeItemId> stack{root};
    while (!stack.empty() && found.size() < wanted.size()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        if (auto* data = dynamic_cast<CustomTreeItemData*>(m_imageTree->GetItemData(item))) {
            if (data->IsFile() && wanted.count(data->GetPath())) found.emplace(data->GetPath(), item);
        }
        // Children pushed in reverse so they are visited in tree order.
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_imageTree->GetFirstChild(item, cookie); child.IsOk();
             child = m_imageTree->GetNextChild(item, cookie))
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }

    m_imageTree->Freeze();
    for (const std::string& path : paths) {
        const auto hit = found.find(path);
        if (hit == found.end()) continue;
        const wxTreeItemId item = hit->second;
        found.erase(hit); // a path listed twice must not reach a deleted item
        wxTreeItemId parent = m_imageTree->GetItemParent(item);
        m_imageTree->Delete(item);
        // Folders the delete left empty go too, up to the first that still holds something.
        while (parent.IsOk() && parent != root && m_imageTree->GetChildrenCount(parent, false) == 0) {
            const wxTreeItemId up = m_imageTree->GetItemParent(parent);
            m_imageTree->Delete(parent);
            parent = up;
        }
    }
    m_imageTree->Thaw();
}

// ---------------------------------------------------------------- scan completions

std::string PictavoBaseFrame::CurrentScanLibraryName() const
{
    return db ? db->getActiveDbName() : activeLibraryName;
}

void PictavoBaseFrame::FinishImageSideScan(wxThreadEvent& event)
{
    // The end of a scan the window no longer follows is only a background task.
    if (!workers.imageScanThread && !imageScanActive) {
        FinishUnknownTask(event);
        return;
    }
    const bool update = event.GetExtraLong() == WorkerTaskCode::UpdateScan;
    const wxString elapsed = event.GetString();
    const std::string payload = JsonPayload(event);

    if (m_imageGauge) m_imageGauge->SetValue(0);
    WorkerSet::Release(workers.imageScanThread);
    if (db && !db->getActiveDbName().empty()) {
        try {
            PopulateImageTree(db->getActiveDbName());
        } catch (...) {
            // A failed rebuild leaves the old tree; the scan itself is done.
        }
    }

    if (update) {
        NoteUpdateScanFinished(scanBatch, payload);
        if (!scanBatch.batchSummaryEnabled)
            ShowBox(wxString::Format(_("Image library update complete.\n\nElapsed Time: %s"), elapsed),
                    _("Update Library"), wxOK | wxICON_INFORMATION);
        SetStatusText(_("Image library update complete. (100%)"), 0);
    } else {
        NoteImageScanFinished(scanBatch, payload);
        if (!scanBatch.batchSummaryEnabled && !scanBatch.firstScanBatchActive)
            ShowBox(wxString::Format(_("Image scan complete.\n\nElapsed Time: %s"), elapsed), _("Image Scan"),
                    wxOK | wxICON_INFORMATION);
        SetStatusText(_("Image scan complete. (100%)"), 0);
    }
    SetControlsBusy(false);
    if (m_percentCompletedLabel) m_percentCompletedLabel->SetLabel(_("Percentage Complete: 100%"));

    const std::string library = CurrentScanLibraryName();
    // A cancelled scan keeps its entry so that it can be resumed.
    if (!cancelScanOnExit) RemoveScanQueueEntry(library, update ? "UpdateScan" : "ImageScan");

    if (!update && scanBatch.firstScanBatchActive) {
        const BatchStep step =
            AdvanceFirstScanBatch(scanBatch, library, cancelScanOnExit, std::chrono::steady_clock::now(),
                                  [this](const ScanQueueEntry& entry) {
                                      if (entry.db.empty() || entry.sourceFolder.empty()) return false;
                                      StartImageScan(entry.db, entry.sourceFolder, true);
                                      return workers.imageScanThread != nullptr;
                                  });
        LogDropped(step, "First-scan batch");
        if (step.nextStarted) return; // the batch goes on: the scan state stays set
        if (step.summary) {
            ShowBox(Utf8(step.summary->text), Utf8(step.summary->caption), wxOK | wxICON_INFORMATION);
            SetStatusText(Utf8(step.summary->status), 0);
        }
    }
    FinishScanCommon();
}

void PictavoBaseFrame::FinishScanCommon()
{
    CountQueuedBatchScan(scanBatch);
    imageScanActive = false;
    SetStatusText(_("Scan complete. (100%)"), 0);
    cancelScanOnExit = false;

    const BatchStep step = AdvanceQueuedScanBatch(scanBatch, std::chrono::steady_clock::now(),
                                                  [this](const ScanQueueEntry& entry) {
                                                      if (entry.db.empty()) return false;
                                                      ResumeScanEntry(entry);
                                                      return workers.imageScanThread != nullptr;
                                                  });
    LogDropped(step, "Batch scans");
    if (step.summary) {
        ShowBox(Utf8(step.summary->text), Utf8(step.summary->caption), wxOK | wxICON_INFORMATION);
        SetStatusText(Utf8(step.summary->status), 0);
    }
}

void PictavoBaseFrame::FinishAudioScan(wxThreadEvent& event)
{
    if (!workers.audioScanThread) {
        FinishUnknownTask(event);
        return;
    }
    const wxString elapsed = event.GetString();
    WorkerSet::Release(workers.audioScanThread);
    if (m_audioGauge) m_audioGauge->SetValue(0);

    LoadUserGenres();
    const SharedLibraryRead oneRead(this);
    PopulateGenreChoice();
    if (m_genreCombo && m_genreCombo->GetSelection() != wxNOT_FOUND) {
        audio.selectedGenreId = GetSelectedGenreId();
        audio.selectedGenreName = m_genreCombo->GetStringSelection().utf8_string();
    }
    RefreshAudioViews();
    UpdateSelectedAudioDuration();

    if (audio.usedSongsReconcilePending) {
        // The audio library was rebuilt: used songs that no longer exist are forgotten.
        ReconcileUsedSongs(audio.audioLibrary, audio.usedSongs, audio.usedSongKeys);
        audio.usedSongsReconcilePending = false;
        audio.usedSongsSaveFrozen = false;
        SaveUsedSongs();
        SetStatusText(_("Reconciled Used Songs after audio DB rebuild."), 0);
    }

    if (!scanBatch.batchSummaryEnabled)
        ShowBox(wxString::Format(_("Audio scan complete.\n\nElapsed Time: %s"), elapsed), _("Audio Scan"),
                wxOK | wxICON_INFORMATION);
    SetStatusText(_("Audio scan complete. (100%)"), 0);

    // An audio scan is no part of the image-side scan state: an image scan or batch that
    // runs beside it keeps its flags, its cancel request and its place in the batch.
    SetStatusText(_("Scan complete. (100%)"), 0);
}
