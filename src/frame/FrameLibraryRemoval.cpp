// Removing and resetting image libraries: Remove Database, Delete Image Database (click:
// reset, double-click: delete the file; a click waits for the double-click time so that a
// double-click never opens the reset's question first), and on the Settings page Remove
// All and Reset All.
// Which files may be deleted and the loops over the registry live in LibraryRemoval; the
// handlers confirm, call it and show the outcome.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/ImageTreeFill.h"
#include "library/LibraryRemoval.h"
#include "scan/ScanQueue.h"
#include "threads/DeleteWorkerThread.h"
#include "threads/ScanWorkerThread.h"

#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <algorithm>

namespace {

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

int Box(const wxString& text, const wxString& caption, long style)
{
    return wxMessageBox(text, caption, style);
}

/// What Remove All and Reset All check before they ask. Gives the number of libraries, or 0
/// once the user has been told why the action stops.
std::size_t LibrariesForAllAction(const PictavoBaseFrame& frame, bool reset)
{
    const AllLibrariesCheck check =
        frame.Libraries().CheckAll(frame.imageScanActive || frame.workers.AnyRunning(), reset);
    if (check.count == 0)
        Box(Utf8(check.message.text), Utf8(check.message.caption),
            wxOK | SessionIconStyle(check.message.icon));
    return check.count;
}

/// Runs one loop of Remove All or Reset All inside its progress dialog.
template <typename Loop>
auto WithLibraryProgress(wxWindow* parent, const wxString& title, const char* verb, Loop loop)
{
    EnsureActiveEventLoop();
    wxProgressDialog dialog(title, _("Preparing..."), 100, parent,
                            wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_AUTO_HIDE);
    const auto summary = loop([&](std::size_t i, std::size_t n, const std::string& name) {
        // Update lets the pending interface events run, so the window keeps painting.
        dialog.Update(static_cast<int>(std::min<std::size_t>(i * 100 / n, 99)),
                      wxString::Format("%s '%s' (%zu/%zu)...", verb, Utf8(name), i + 1, n));
    });
    dialog.Update(100, _("Completed"));
    return summary;
}

} // namespace

std::string PictavoBaseFrame::RunningScanLibrary() const
{
    if (const auto* scan = dynamic_cast<const ScanWorkerThread*>(workers.imageScanThread))
        if (WorkerSet::IsAlive(scan)) return scan->GetDbName();
    return imageScanActive ? CurrentScanLibraryName() : std::string();
}

std::string PictavoBaseFrame::RunningDeleteLibrary() const
{
    const auto* worker =
        dynamic_cast<const DeleteWorkerThread*>(workers.FindTrackedWorker(WorkerTaskCode::ImageDelete));
    return worker ? worker->GetLibraryName() : std::string();
}

void PictavoBaseFrame::OnRemoveDatabaseClick(wxCommandEvent& /*event*/)
{
    const std::string name = libraries_->ActiveName();
    const SessionOutcome allowed =
        libraries_->CheckRemove(name, RunningScanLibrary(), RunningDeleteLibrary());
    if (!allowed.ok) {
        ShowSessionOutcome(allowed);
        return;
    }
    if (Box(wxString::Format(_("Are you sure you want to remove the database '%s'?"), Utf8(name)),
            _("Confirm Removal"), wxYES_NO | wxICON_WARNING) != wxYES)
        return;

    const SessionOutcome removed = libraries_->Remove(name);
    if (removed.ok) {
        if (m_databaseChoice) {
            const int index = m_databaseChoice->FindString(Utf8(name), true);
            if (index != wxNOT_FOUND) m_databaseChoice->Delete(static_cast<unsigned>(index));
        }
        SyncLibrarySelector();
        TreeItems().Clear();
    }
    ShowSessionOutcome(removed);
}

void PictavoBaseFrame::OnResetDatabaseClick(wxCommandEvent& /*event*/)
{
    libraryDatabaseClicks.Click();
}

void PictavoBaseFrame::OnDeleteDatabaseFileDClick(wxMouseEvent& event)
{
    event.Skip(); // the button keeps its own handling of the presses
    libraryDatabaseClicks.DoubleClick();
}

void PictavoBaseFrame::ResetSelectedLibrary()
{
    try {
        const std::string name = libraries_->ActiveName();
        const SessionOutcome allowed = libraries_->CheckReset(name, imageScanActive, RunningDeleteLibrary());
        if (!allowed.ok) {
            ShowSessionOutcome(allowed);
            return;
        }
        if (Box(wxString::Format(
                    _("This will clear all records from '%s' and leave the database ready to scan "
                      "again.\n\nContinue?"),
                    Utf8(name)),
                _("Confirm Reset"), wxYES_NO | wxICON_WARNING) != wxYES)
            return;

        const SessionOutcome reset = libraries_->Reset(name);
        if (reset.ok) {
            TreeItems().Clear();
            try {
                if (!libraries_->ActiveName().empty()) PopulateImageTree(libraries_->ActiveName());
            } catch (...) {
                // The tree stays empty; the next selection rebuilds it.
            }
        }
        ShowSessionOutcome(reset);
        SetStatusText(Utf8(reset.status), 0);
        if (m_imagePreview) m_imagePreview->SetBitmap(wxBitmap());
        if (m_selectedImagesValue) m_selectedImagesValue->SetLabel(": 0");
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("ResetSelectedLibrary: ") + e.what());
        Box(_("Failed to reset the database."), _("Error"), wxOK | wxICON_ERROR);
    }
}

void PictavoBaseFrame::DeleteSelectedLibraryFile()
{
    const std::string name = libraries_->ActiveName();
    const SessionOutcome allowed = libraries_->CheckDeleteFile(name, imageScanActive, RunningDeleteLibrary());
    if (!allowed.ok) {
        ShowSessionOutcome(allowed);
        return;
    }
    if (Box(wxString::Format(_("Are you sure you want to delete the database file for '%s'? The database "
                               "will remain in the selector."),
                             Utf8(name)),
            _("Confirm Deletion"), wxYES_NO | wxICON_WARNING) != wxYES)
        return;
    // The tree is emptied whatever the outcome: its rebuild stops reading the file first.
    TreeItems().CancelRebuild();
    const SessionOutcome deleted = libraries_->DeleteFile(name);
    ShowSessionOutcome(deleted);
    TreeItems().Clear();
}

void PictavoBaseFrame::OnRemoveAllDatabasesClick(wxCommandEvent& /*event*/)
{
    const wxString caption = _("Remove All Databases");
    try {
        const std::size_t count = LibrariesForAllAction(*this, false);
        if (count == 0) return;
        if (Box(wxString::Format(
                    _("This will remove ALL image databases from the selector and delete their .db "
                      "files.\n\nLibraries: %zu\n\nContinue?"),
                    count),
                _("Confirm Remove All"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) != wxYES)
            return;

        // The loop lets the window's events run; a tree rebuild must not go on reading and
        // appending the libraries it removes.
        TreeItems().CancelRebuild();
        const RemoveAllSummary summary =
            WithLibraryProgress(this, _("Removing All Databases"), "Removing",
                                [&](const LibraryLoopStep& step) { return libraries_->RemoveAll(step); });
        if (!summary.registrySaved)
            Box(_("Failed to persist the updated database mapping file."), caption, wxOK | wxICON_ERROR);
        if (m_databaseChoice) m_databaseChoice->Clear();
        InitializeDatabaseSelection();
        TreeItems().Clear();

        Box(Utf8(RemoveAllSummaryText(summary)), caption,
            wxOK | (summary.failures ? wxICON_WARNING : wxICON_INFORMATION));
        SetStatusText(Utf8(RemoveAllStatusText(summary)), 0);
        PruneInvalidScanQueueEntries();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnRemoveAllDatabasesClick: ") + e.what());
        Box(Utf8(std::string("Remove All failed: ") + e.what()), caption, wxOK | wxICON_ERROR);
    }
}

void PictavoBaseFrame::OnResetAllDatabasesClick(wxCommandEvent& /*event*/)
{
    const wxString caption = _("Reset All Databases");
    try {
        const std::size_t count = LibrariesForAllAction(*this, true);
        if (count == 0) return;
        if (Box(wxString::Format(_("This will clear all records in ALL image databases (files remain and are "
                                   "ready to scan).\n\nLibraries: %zu\n\nContinue?"),
                                 count),
                _("Confirm Reset All"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) != wxYES)
            return;

        TreeItems().CancelRebuild(); // as in Remove All
        const ResetAllSummary summary =
            WithLibraryProgress(this, _("Resetting All Databases"), "Resetting",
                                [&](const LibraryLoopStep& step) { return libraries_->ResetAll(step); });
        TreeItems().Clear();
        Box(Utf8(ResetAllSummaryText(summary)), caption, wxOK | wxICON_INFORMATION);
        SetStatusText(Utf8(ResetAllStatusText(summary)), 0);
        PruneInvalidScanQueueEntries();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnResetAllDatabasesClick: ") + e.what());
        Box(Utf8(std::string("Reset All failed: ") + e.what()), caption, wxOK | wxICON_ERROR);
    }
}
