// Removing and resetting image libraries: Remove Database, Delete Image Database (click:
// reset, double-click: delete the file; a click waits for the double-click time so that a
// double-click never opens the reset's question first), and on the Settings page Remove
// All and Reset All.
// Which files may be deleted and the loops over the registry live in LibraryRemoval, their
// order in LibraryCommands; the handlers gather the window's state, run the command and keep
// the selector and the tree in step.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "frame/ImageTreeFill.h"
#include "frame/WindowCommandPrompt.h"
#include "library/LibraryCommands.h"
#include "library/LibraryRemoval.h"
#include "scan/ScanQueue.h"
#include "threads/ScanWorkerThread.h"

#include <wx/msgdlg.h>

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

} // namespace

std::string PictavoBaseFrame::RunningDeleteLibrary() const
{
    return jobs.imageDelete.Running() ? jobs.imageDeleteLibrary : std::string();
}

void PictavoBaseFrame::OnRemoveDatabaseClick(wxCommandEvent& /*event*/)
{
    const std::string name = libraries_->ActiveName();
    RemoveLibraryCommand command(*libraries_, name, Scan().RunningScanLibrary(), RunningDeleteLibrary(),
                                 [this, name] {
                                     if (m_databaseChoice) {
                                         const int index = m_databaseChoice->FindString(Utf8(name), true);
                                         if (index != wxNOT_FOUND)
                                             m_databaseChoice->Delete(static_cast<unsigned>(index));
                                     }
                                     SyncLibrarySelector();
                                     TreeItems().Clear();
                                 });
    RunInWindow(command, CurrentProtectedFolders(Prefs()), this);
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
        ResetLibraryCommand command(*libraries_, name, Scan().Session().Active(), RunningDeleteLibrary(), [this] {
            TreeItems().Clear();
            try {
                if (!libraries_->ActiveName().empty()) PopulateImageTree(libraries_->ActiveName());
            } catch (...) {
                // The tree stays empty; the next selection rebuilds it.
            }
        });
        const CommandEnd end = RunInWindow(command, CurrentProtectedFolders(Prefs()), this).end;
        if (end != CommandEnd::Done && end != CommandEnd::Failed) return;
        if (m_imagePreview) m_imagePreview->SetBitmap(wxBitmap());
        if (m_selectedImagesValue) m_selectedImagesValue->SetLabel(": 0");
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("ResetSelectedLibrary: ") + e.what());
        Box(_("Failed to reset the database."), _("Error"), wxOK | wxICON_ERROR);
    }
}

void PictavoBaseFrame::DeleteSelectedLibraryFile()
{
    DeleteLibraryFileCommand command(*libraries_, Prefs().databaseFolder, libraries_->ActiveName(), Scan().Session().Active(),
                                     RunningDeleteLibrary());
    // The tree is emptied whatever the outcome: its rebuild stops reading the file first.
    command.StopReadersBeforeAct([this] { TreeItems().CancelRebuild(); });
    const CommandEnd end = RunInWindow(command, CurrentProtectedFolders(Prefs()), this).end;
    if (end == CommandEnd::Done || end == CommandEnd::Failed) TreeItems().Clear();
}

void PictavoBaseFrame::OnRemoveAllDatabasesClick(wxCommandEvent& /*event*/)
{
    try {
        AllLibrariesCommand command(*libraries_, false, Scan().Session().Active() || workers.AnyRunning(), [this] {
            if (m_databaseChoice) m_databaseChoice->Clear();
            InitializeDatabaseSelection();
            TreeItems().Clear();
        });
        // The loop lets the window's events run; a tree rebuild must not go on reading and
        // appending the libraries it changes.
        command.StopReadersBeforeAct([this] { TreeItems().CancelRebuild(); });
        if (RunInWindow(command, CurrentProtectedFolders(Prefs()), this).end == CommandEnd::Done) PruneInvalidScanQueueEntries(Prefs().databaseFolder);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnRemoveAllDatabasesClick: ") + e.what());
        Box(Utf8(std::string("Remove All failed: ") + e.what()), _("Remove All Databases"),
            wxOK | wxICON_ERROR);
    }
}

void PictavoBaseFrame::OnResetAllDatabasesClick(wxCommandEvent& /*event*/)
{
    try {
        AllLibrariesCommand command(*libraries_, true, Scan().Session().Active() || workers.AnyRunning(), [this] {
            TreeItems().Clear();
        });
        // The loop lets the window's events run; a tree rebuild must not go on reading and
        // appending the libraries it changes.
        command.StopReadersBeforeAct([this] { TreeItems().CancelRebuild(); });
        if (RunInWindow(command, CurrentProtectedFolders(Prefs()), this).end == CommandEnd::Done) PruneInvalidScanQueueEntries(Prefs().databaseFolder);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnResetAllDatabasesClick: ") + e.what());
        Box(Utf8(std::string("Reset All failed: ") + e.what()), _("Reset All Databases"),
            wxOK | wxICON_ERROR);
    }
}
