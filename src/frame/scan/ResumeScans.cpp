// Giving the user back the scans scan_queue.json remembers: the "Unfinished Scans" dialog
// shortly after start-up, the question when a library with an unfinished scan is selected,
// resuming one entry, queued-scan batches over several, and the resume record a scan start,
// a cancel or a close writes. Which entries count and what an answer resumes is decided by
// scan/ScanResume; the methods here gather, call and show.
#include "frame/scan/ScanController.h"

#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/PathHelpers.h"
#include "core/ScanLog.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "database/LibraryName.h"
#include "dialogs/ResumeScansDialog.h"
#include "scan/ImageScan.h"
#include "scan/ScanBatch.h"
#include "scan/ScanQueue.h"
#include "scan/ScanResume.h"
#include "threads/ScanWorkerThread.h"

#include <wx/msgdlg.h>

#include <algorithm>

void ScanController::CheckScanResumeOnStartup()
{
    try {
        PruneInvalidScanQueueEntries(parts_.Prefs().databaseFolder);
        nlohmann::json queue;
        if (!LoadScanQueue(queue)) return;
        const std::optional<LibraryDirectory> map = parts_.Image().Directory();
        const std::vector<nlohmann::json> entries = OfferableResumeEntries(queue, map ? &*map : nullptr);
        if (entries.empty()) return;

        ResumeScansDialog dialog(&view_, entries);
        const wxSize client = view_.GetClientSize();
        dialog.SetSize(std::max(600, 2 * client.GetWidth() / 3), std::max(400, 2 * client.GetHeight() / 3));
        dialog.CentreOnParent();
        if (dialog.ShowModal() != wxID_OK || dialog.entries.empty()) return;

        const ResumeChoice choice =
            PlanResumeChoice(dialog.entries, dialog.resumeAll, dialog.GetSelectedIndices());
        if (choice.entries.empty()) return;
        if (choice.batch)
            StartQueuedScanBatch(choice.entries);
        else
            ResumeScanEntry(choice.entries.front());
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("CheckScanResumeOnStartup: ") + e.what());
    }
}

void ScanController::PromptResumeForDatabase()
{
    try {
        // A running scan is never replaced by a resumed one.
        if (session_.Running(ScanWorkerRunning())) return;
        const std::string name = parts_.Image().ActiveLibrary();
        if (name.empty()) return;
        nlohmann::json queue;
        if (!LoadScanQueue(queue)) return;
        const std::optional<ScanQueueEntry> entry = FindResumeEntryFor(queue, name);
        if (!entry) return;
        const int answer = wxMessageBox(wxString::FromUTF8(ResumePromptText(*entry)), _("Resume Scan"),
                                        wxYES_NO | wxICON_QUESTION, &view_);
        if (answer == wxYES) ResumeScanEntry(*entry);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("PromptResumeForDatabase: ") + e.what());
    }
}

void ScanController::ResumeScanEntry(const ScanQueueEntry& entry)
{
    // A queued batch step that does not start leaves workers.imageScanThread null; the batch
    // then drops it and runs the next entry.
    TryResumeScanEntry(entry);
}

bool ScanController::TryResumeScanEntry(const ScanQueueEntry& entry)
{
    const std::string& name = entry.db;
    if (session_.Running(ScanWorkerRunning())) return false;
    // The name comes from a file the user can edit: it must be one the data layer accepts
    // and still a registered library before any database is opened for it.
    const std::optional<LibraryDirectory> map =
        IsValidLibraryName(name) ? parts_.Image().Directory() : std::optional<LibraryDirectory>();
    if (!map || !IsRegisteredLibrary(*map, name)) {
        const std::string line = "resume skipped: library '" + name + "' is not a registered library";
        LoggerUtils::LogWarning(line);
        AppendScanLog(line);
        view_.SetStatusText(wxString::FromUTF8("Cannot resume: library '" + name + "' no longer exists."), 0);
        return false;
    }
    links_.followLibrary(name);

    if (!entry.paths.empty() && !entry.sourceFolder.empty()) return ResumeEntryKeys(entry);
    if (entry.scanType == "ImageScan") return TryStartImageScan(name, entry.sourceFolder, false);
    if (entry.scanType == "UpdateScan") return TryStartUpdateScan(name, entry.sourceFolder);
    return false;
}

bool ScanController::ResumeEntryKeys(const ScanQueueEntry& entry)
{
    const ScanKind kind = entry.scanType == "UpdateScan" ? ScanKind::Update : ScanKind::Image;
    session_.SetKind(kind);
    session_.Prepare();
    if (!StartScanWorker(entry.db, entry.sourceFolder, kind == ScanKind::Update ? UpdateScan : ImageScan,
                         &entry)) {
        wxMessageBox(_("Failed to start resume scan thread."), _("Resume"), wxOK | wxICON_ERROR);
        return false;
    }
    session_.Start(kind);
    parts_.SetControlsBusy(true);
    if (view_.m_percentCompletedLabel) view_.m_percentCompletedLabel->SetLabel("Percentage Complete: 0%");
    view_.SetStatusText(wxString::Format("Resuming %s: %s (from %d of %d)",
                                         wxString::FromUTF8(entry.scanType), wxString::FromUTF8(entry.db),
                                         entry.nextIndex, static_cast<int>(entry.paths.size())),
                        0);
    return true;
}

void ScanController::StartQueuedScanBatch(const std::vector<ScanQueueEntry>& entries)
{
    const BatchStep step = BeginQueuedScanBatch(session_.Batch(), entries, std::chrono::steady_clock::now(),
                                                [this](const ScanQueueEntry& entry) {
                                                    if (entry.db.empty()) return false;
                                                    return TryResumeScanEntry(entry);
                                                });
    for (const std::string& name : step.dropped)
        LoggerUtils::LogWarning("Batch scans: scan of '" + name +
                                "' could not start; moving on to the next entry.");
    if (step.summary) {
        // Nothing could start: the batch is over before it began.
        wxMessageBox(wxString::FromUTF8(step.summary->text), wxString::FromUTF8(step.summary->caption),
                     wxOK | wxICON_INFORMATION, &view_);
        view_.SetStatusText(wxString::FromUTF8(step.summary->status), 0);
    }
}

void ScanController::SaveScanResumeState(int nextIndex, int total, bool pendingDiscovery,
                                         const std::string& reason)
{
    const ScanResumeStateRequest request =
        session_.ResumeRequest(parts_.Image().ActiveLibrary(), nextIndex, total, pendingDiscovery, reason,
                               g_scanTotalImages.load());
    const std::optional<LibraryDirectory> map = parts_.Image().Directory();
    const ScanResumeStateResult result = RecordScanResumeState(request, map ? &*map : nullptr);
    if (!result.statusText.empty()) view_.SetStatusText(wxString::FromUTF8(result.statusText), 0);
}
