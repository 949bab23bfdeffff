// Image library: the library selector, the image tree and the image trash.
// The selector's start-up path is complete; the handlers are placeholders
// until that feature lands.
#include "frame/PictavoBaseFrame.h"

#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"

#include <nlohmann/json.hpp>
#include <wx/msgdlg.h>

#include <filesystem>
#include <system_error>

wxTreeItemId FindTreeItemByPath(wxTreeCtrl* tree, const wxTreeItemId& start, const std::string& relPath)
{
    if (!tree || !start.IsOk()) return wxTreeItemId();
    // Iterative depth-first walk: deep folder trees must not exhaust the stack.
    std::vector<wxTreeItemId> pending{start};
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        if (auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item))) {
            if (data->IsFile() && data->GetPath() == relPath) return item;
        }
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie))
            children.push_back(child);
        // Reverse so that the first child is visited first.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return wxTreeItemId();
}

void PictavoBaseFrame::InitializeDatabaseSelection()
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::u8path(databaseFolder);
    if (!fs::is_directory(folder)) {  // a failing status query throws to the caller
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            LoggerUtils::LogError("InitializeDatabaseSelection: failed to create database folder: " +
                                  (ec ? ec.message() : std::string("not a folder")));
            wxMessageBox(_("Failed to create database folder."), _("Error"), wxOK | wxICON_ERROR);
            return;
        }
    }
    nlohmann::json map;
    if (!LoadDatabaseMap(map) || !map.is_object()) {
        LoggerUtils::LogWarning(
            "InitializeDatabaseSelection: centralized databases.json not found or unreadable.");
        return;
    }
    if (!m_databaseChoice) return;
    m_databaseChoice->Clear();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (IsLibraryEntry(it.key(), it.value()))
            m_databaseChoice->Append(wxString::FromUTF8(it.key()));
}

void PictavoBaseFrame::ActivateSelectedDatabase()
{
    if (!m_databaseChoice || m_databaseChoice->IsEmpty()) return;
    m_databaseChoice->SetSelection(0);
    activeLibraryName = m_databaseChoice->GetString(0).utf8_string();
    db->setActiveDatabase(activeLibraryName);
    PopulateImageTree(activeLibraryName);
    UpdateLibraryPathDisplay();
}

void PictavoBaseFrame::ShowSelectedLibraryOnStartup()
{
    if (!m_databaseChoice || m_databaseChoice->IsEmpty()) return;
    const std::string name = m_databaseChoice->GetString(0).utf8_string();
    db->setActiveDatabase(name);
    PopulateImageTree(name);
}

void PictavoBaseFrame::PopulateImageTree(const std::string& libraryName)
{
    // Until the library feature fills it, the tree shows its root only.
    if (!m_imageTree) return;
    m_imageTree->DeleteAllItems();
    m_imageTree->AddRoot(wxString::FromUTF8(libraryName));
}

void PictavoBaseFrame::UpdateLibraryPathDisplay() {}
void PictavoBaseFrame::UpdateLibraryPathDisplay(const std::string&) {}
void CollapseAllTreeItemsBottomUp(wxTreeCtrl*) {}
void CollectTreeFilePaths(wxTreeCtrl*, const wxTreeItemId&, std::vector<std::string>&) {}

void PictavoBaseFrame::OnImageTreeContextMenu(wxContextMenuEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnImageTreeMenuCommand(wxCommandEvent& event) { event.Skip(); }

void PictavoBaseFrame::OnDatabaseSelected(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnAddNewDatabaseClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnRemoveDatabaseClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnResetDatabaseClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnDeleteDatabaseFileDClick(wxMouseEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnEmptyImageTrashClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnOpenLibraryFolderClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnReloadLibraryClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnSelectAllFoldersClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnExpandAllClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnCollapseAllClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnExpandOneLevelClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnCollapseOneLevelClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnFolderSearchText(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnFolderSearchEnter(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnFindPrevClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnFindNextClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnClearSearchClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnImageTreeSelectionChanged(wxTreeEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnPreviewRightDClick(wxMouseEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnRemoveAllDatabasesClick(wxCommandEvent& event) { event.Skip(); }
void PictavoBaseFrame::OnResetAllDatabasesClick(wxCommandEvent& event) { event.Skip(); }
