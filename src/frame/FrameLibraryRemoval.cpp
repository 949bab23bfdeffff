// Removing and resetting image libraries: Remove Database, Delete Image Database (click:
// reset, double-click: delete the file; a click waits for the double-click time so that a
// double-click never opens the reset's question first), and on the Settings page Remove
// All and Reset All.
// Which files may be deleted and the loops over the registry live in LibraryRemoval; the
// handlers confirm, call it and show the outcome.
#include "frame/PictavoBaseFrame.h"

#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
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

/// The library chosen in the selector ("" when none is).
std::string SelectedLibrary(wxChoice* choice)
{
    if (!choice || choice->GetSelection() == wxNOT_FOUND) return {};
    return choice->GetStringSelection().utf8_string();
}

void PruneQuietly(const std::string& name)
{
    try {
        PruneScanQueueForDatabase(name);
    } catch (...) {
        // A stale queue entry is pruned as invalid later.
    }
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += "\n" + line;
    return text;
}

/// What Remove All and Reset All check before they ask: no scan or worker running, the
/// library registry readable and holding a library. Gives the number of libraries, or 0
/// once the user has been told why the action stops.
std::size_t LibrariesForAllAction(const PictavoBaseFrame& frame, nlohmann::json& map, const wxString& caption,
                                  const wxString& noneText)
{
    if (frame.imageScanActive || frame.workers.AnyRunning()) {
        Box(_("An operation is in progress. Please wait until it completes."), caption, wxOK | wxICON_WARNING);
        return 0;
    }
    if (!LoadDatabaseMap(map)) {
        Box(_("Failed to load the database mapping file."), caption, wxOK | wxICON_ERROR);
        return 0;
    }
    const std::size_t count = RegisteredLibraryNames(map).size();
    if (count == 0) Box(noneText, caption, wxOK | wxICON_INFORMATION);
    return count;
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
    try {
        const std::string name = SelectedLibrary(m_databaseChoice);
        if (name.empty()) {
            Box(_("No database selected. Please select a database to remove."), _("Error"),
                wxOK | wxICON_ERROR);
            return;
        }
        if (name[0] == '_') {
            Box(_("System/meta entries cannot be removed."), _("Info"), wxOK | wxICON_INFORMATION);
            return;
        }
        const std::string refusal = LibraryRemovalRefusal(name, RunningScanLibrary(), RunningDeleteLibrary());
        if (!refusal.empty()) {
            Box(Utf8(refusal), _("Error"), wxOK | wxICON_ERROR);
            return;
        }
        if (Box(wxString::Format(_("Are you sure you want to remove the database '%s'?"), Utf8(name)),
                _("Confirm Removal"), wxYES_NO | wxICON_WARNING) != wxYES)
            return;

        nlohmann::json map;
        const bool loaded = LoadDatabaseMap(map) && map.is_object();
        const nlohmann::json* entry = loaded && map.contains(name) ? &map[name] : nullptr;
        const LibraryFileRemoval removal = RemoveLibraryFiles(databaseFolder, name, entry);
        if (!removal.failures.empty()) {
            Box(_("Failed to delete database file."), _("Error"), wxOK | wxICON_ERROR);
            return;
        }

        if (loaded) {
            map.erase(name);
            if (!SaveDatabaseMap(map))
                LoggerUtils::LogWarning("OnRemoveDatabaseClick: failed to persist updated mapping.");
        } else {
            LoggerUtils::LogWarning("OnRemoveDatabaseClick: could not load mapping to remove entry.");
        }
        if (m_databaseChoice) {
            const int index = m_databaseChoice->FindString(Utf8(name), true);
            if (index != wxNOT_FOUND) m_databaseChoice->Delete(static_cast<unsigned>(index));
            m_databaseChoice->SetSelection(wxNOT_FOUND);
        }
        if (m_imageTree) m_imageTree->DeleteAllItems();

        if (removal.refused.empty())
            Box(_("Database deleted successfully."), _("Success"), wxOK | wxICON_INFORMATION);
        else
            Box(Utf8("Database removed, but a file named in the registry was not deleted:" +
                     JoinLines(removal.refused)),
                _("Remove Database"), wxOK | wxICON_WARNING);
        PruneQuietly(name);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnRemoveDatabaseClick: ") + e.what());
        Box(_("Failed to delete database file."), _("Error"), wxOK | wxICON_ERROR);
    }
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
        if (imageScanActive) {
            Box(_("Cannot reset the database while a scan is in progress."), _("Error"), wxOK | wxICON_ERROR);
            return;
        }
        const std::string name = SelectedLibrary(m_databaseChoice);
        if (name.empty()) {
            Box(_("No database selected. Please select a database to reset."), _("Error"),
                wxOK | wxICON_ERROR);
            return;
        }
        if (name[0] == '_') {
            Box(_("System/meta entries cannot be reset."), _("Info"), wxOK | wxICON_INFORMATION);
            return;
        }
        if (RunningDeleteLibrary() == name) {
            Box(_("Cannot reset the database while a delete is in progress."), _("Error"),
                wxOK | wxICON_ERROR);
            return;
        }
        if (Box(wxString::Format(
                    _("This will clear all records from '%s' and leave the database ready to scan "
                      "again.\n\nContinue?"),
                    Utf8(name)),
                _("Confirm Reset"), wxYES_NO | wxICON_WARNING) != wxYES)
            return;

        bool cleared = false;
        try {
            db->setActiveDatabase(name);
            cleared = db->clearImageDatabase();
        } catch (const std::exception& e) {
            LoggerUtils::LogError(std::string("resetImageDB threw exception: ") + e.what());
        }
        if (cleared) {
            if (m_imageTree) m_imageTree->DeleteAllItems();
            try {
                if (!db->getActiveDbName().empty()) PopulateImageTree(db->getActiveDbName());
            } catch (...) {
                // The tree stays empty; the next selection rebuilds it.
            }
            PruneQuietly(name);
            Box(_("Database reset complete. The entry remains and can be scanned again."),
                _("Reset Database"), wxOK | wxICON_INFORMATION);
            SetStatusText(_("Database reset complete."), 0);
        } else {
            Box(_("Failed to reset the database."), _("Error"), wxOK | wxICON_ERROR);
            SetStatusText(_("Failed to reset the database."), 0);
        }
        if (m_imagePreview) m_imagePreview->SetBitmap(wxBitmap());
        if (m_selectedImagesValue) m_selectedImagesValue->SetLabel(": 0");
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("ResetSelectedLibrary: ") + e.what());
        Box(_("Failed to reset the database."), _("Error"), wxOK | wxICON_ERROR);
    }
}

void PictavoBaseFrame::DeleteSelectedLibraryFile()
{
    try {
        if (imageScanActive) {
            Box(_("Cannot delete the database while a scan is in progress."), _("Error"),
                wxOK | wxICON_ERROR);
            return;
        }
        const std::string name = SelectedLibrary(m_databaseChoice);
        if (name.empty()) {
            Box(_("No database selected. Please select a database to delete."), _("Error"),
                wxOK | wxICON_ERROR);
            return;
        }
        if (RunningDeleteLibrary() == name) {
            Box(_("Cannot delete the database while a delete is in progress."), _("Error"),
                wxOK | wxICON_ERROR);
            return;
        }
        if (Box(wxString::Format(_("Are you sure you want to delete the database file for '%s'? The database "
                                   "will remain in the selector."),
                                 Utf8(name)),
                _("Confirm Deletion"), wxYES_NO | wxICON_WARNING) != wxYES)
            return;

        // Only the library's own file, and only inside the database folder.
        const LibraryFileRemoval removal = RemoveLibraryFiles(databaseFolder, name, nullptr);
        if (!removal.ok()) {
            for (const std::string& refused : removal.refused)
                LoggerUtils::LogError("Failed to delete database file " + refused);
            Box(_("Failed to delete database file."), _("Error"), wxOK | wxICON_ERROR);
        } else if (removal.deleted.empty()) {
            LoggerUtils::LogError("Database file does not exist: " +
                                  LibraryDatabaseFiles(databaseFolder, name, nullptr).front().path);
            Box(_("Database file does not exist."), _("Error"), wxOK | wxICON_ERROR);
        } else {
            Box(_("Database file deleted successfully. The database remains in the selector."), _("Success"),
                wxOK | wxICON_INFORMATION);
        }
        if (m_imageTree) m_imageTree->DeleteAllItems();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("DeleteSelectedLibraryFile: ") + e.what());
        Box(_("Failed to delete database file."), _("Error"), wxOK | wxICON_ERROR);
        if (m_imageTree) m_imageTree->DeleteAllItems();
    }
}

void PictavoBaseFrame::OnRemoveAllDatabasesClick(wxCommandEvent& /*event*/)
{
    const wxString caption = _("Remove All Databases");
    try {
        nlohmann::json map;
        const std::size_t count = LibrariesForAllAction(*this, map, caption, _("No image databases to remove."));
        if (count == 0) return;
        if (Box(wxString::Format(
                    _("This will remove ALL image databases from the selector and delete their .db "
                      "files.\n\nLibraries: %zu\n\nContinue?"),
                    count),
                _("Confirm Remove All"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) != wxYES)
            return;

        const RemoveAllSummary summary = WithLibraryProgress(
            this, _("Removing All Databases"), "Removing",
            [&](const LibraryLoopStep& step) { return RemoveAllLibraries(map, databaseFolder, step); });
        if (!summary.registrySaved)
            Box(_("Failed to persist the updated database mapping file."), caption, wxOK | wxICON_ERROR);
        if (m_databaseChoice) m_databaseChoice->Clear();
        InitializeDatabaseSelection();
        if (m_imageTree) m_imageTree->DeleteAllItems();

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
        nlohmann::json map;
        const std::size_t count = LibrariesForAllAction(*this, map, caption, _("No image databases to reset."));
        if (count == 0) return;
        if (Box(wxString::Format(_("This will clear all records in ALL image databases (files remain and are "
                                   "ready to scan).\n\nLibraries: %zu\n\nContinue?"),
                                 count),
                _("Confirm Reset All"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING) != wxYES)
            return;

        const ResetAllSummary summary = WithLibraryProgress(
            this, _("Resetting All Databases"), "Resetting",
            [&](const LibraryLoopStep& step) { return ResetAllLibraries(*db, map, step); });
        if (m_imageTree) m_imageTree->DeleteAllItems();
        Box(Utf8(ResetAllSummaryText(summary)), caption, wxOK | wxICON_INFORMATION);
        SetStatusText(Utf8(ResetAllStatusText(summary)), 0);
        PruneInvalidScanQueueEntries();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnResetAllDatabasesClick: ") + e.what());
        Box(Utf8(std::string("Reset All failed: ") + e.what()), caption, wxOK | wxICON_ERROR);
    }
}
