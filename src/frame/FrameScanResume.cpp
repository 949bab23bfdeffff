// Giving the user back the scans scan_queue.json remembers: the "Unfinished Scans" dialog
// shortly after start-up, the question when a library with an unfinished scan is selected,
// resuming one entry, queued-scan batches over several, and the resume record a scan start,
// a cancel or a close writes. Which entries count and what an answer resumes is decided by
// scan/ScanResume; the methods here gather, call and show.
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

void PictavoBaseFrame::CheckScanResumeOnStartup()
{
    try {
        PruneInvalidScanQueueEntries(Prefs().databaseFolder);
        nlohmann::json queue;
        if (!LoadScanQueue(queue)) return;
        const std::optional<LibraryDirectory> map = Image().Directory();
        const std::vector<nlohmann::json> entries = OfferableResumeEntries(queue, map ? &*map : nullptr);
        if (entries.empty()) return;

        ResumeScansDialog dialog(this, entries);
        const wxSize client = GetClientSize();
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

void PictavoBaseFrame::PromptResumeForDatabase()
{
    try {
        // A running scan is never replaced by a resumed one.
        if (!db || imageScanActive || WorkerSet::IsAlive(workers.imageScanThread)) return;
        const std::string name = Image().ActiveLibrary();
        if (name.empty()) return;
        nlohmann::json queue;
        if (!LoadScanQueue(queue)) return;
        const std::optional<ScanQueueEntry> entry = FindResumeEntryFor(queue, name);
        if (!entry) return;
        const int answer = wxMessageBox(wxString::FromUTF8(ResumePromptText(*entry)), _("Resume Scan"),
                                        wxYES_NO | wxICON_QUESTION, this);
        if (answer == wxYES) ResumeScanEntry(*entry);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("PromptResumeForDatabase: ") + e.what());
    }
}

void PictavoBaseFrame::ResumeScanEntry(const ScanQueueEntry& entry)
{
    // A queued batch step that does not start leaves workers.imageScanThread null; the batch
    // then drops it and runs the next entry.
    TryResumeScanEntry(entry);
}

bool PictavoBaseFrame::TryResumeScanEntry(const ScanQueueEntry& entry)
{
    const std::string& name = entry.db;
    if (imageScanActive || WorkerSet::IsAlive(workers.imageScanThread)) return false;
    // The name comes from a file the user can edit: it must be one the data layer accepts
    // and still a registered library before any database is opened for it.
    const std::optional<LibraryDirectory> map =
        IsValidLibraryName(name) ? Image().Directory() : std::optional<LibraryDirectory>();
    if (!map || !IsRegisteredLibrary(*map, name)) {
        const std::string line = "resume skipped: library '" + name + "' is not a registered library";
        LoggerUtils::LogWarning(line);
        AppendScanLog(line);
        SetStatusText(wxString::FromUTF8("Cannot resume: library '" + name + "' no longer exists."), 0);
        return false;
    }
    Image().FollowLibrary(name);

    const bool update = entry.scanType == "UpdateScan";
    if (!entry.paths.empty() && !entry.sourceFolder.empty()) {
        currentScanType = update ? "UpdateScan" : "ImageScan";
        cancelScanOnExit = false;
        if (!StartScanWorker(name, entry.sourceFolder, update ? UpdateScan : ImageScan, &entry)) {
            wxMessageBox(_("Failed to start resume scan thread."), _("Resume"), wxOK | wxICON_ERROR);
            return false;
        }
        imageScanActive = true;
        SetControlsBusy(true);
        if (m_percentCompletedLabel) m_percentCompletedLabel->SetLabel("Percentage Complete: 0%");
        SetStatusText(wxString::Format("Resuming %s: %s (from %d of %d)", wxString::FromUTF8(entry.scanType),
                                       wxString::FromUTF8(name), entry.nextIndex,
                                       static_cast<int>(entry.paths.size())),
                      0);
        return true;
    }
    if (entry.scanType == "ImageScan") return TryStartImageScan(name, entry.sourceFolder, false);
    if (update) return TryStartUpdateScan(name, entry.sourceFolder);
    return false;
}

void PictavoBaseFrame::StartQueuedScanBatch(const std::vector<ScanQueueEntry>& entries)
{
    const BatchStep step = BeginQueuedScanBatch(scanBatch, entries, std::chrono::steady_clock::now(),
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
                     wxOK | wxICON_INFORMATION, this);
        SetStatusText(wxString::FromUTF8(step.summary->status), 0);
    }
}

void PictavoBaseFrame::SaveScanResumeState(int nextIndex, int total, bool pendingDiscovery,
                                           const std::string& reason)
{
    ScanResumeStateRequest request;
    request.library = Image().ActiveLibrary();
    request.currentScanType = currentScanType;
    request.next = nextIndex;
    request.total = total;
    request.pendingDiscovery = pendingDiscovery;
    request.reason = reason;
    request.scanTotalImages = g_scanTotalImages.load();
    const std::optional<LibraryDirectory> map = Image().Directory();
    const ScanResumeStateResult result = RecordScanResumeState(request, map ? &*map : nullptr);
    if (!result.statusText.empty()) SetStatusText(wxString::FromUTF8(result.statusText), 0);
}
