// Image library: the library selector, new libraries, the image tree and the
// image trash. The rules live in LibraryRules and ImageTreeModel; the handlers
// here read the controls, call them and show the outcome.
#include "frame/PictavoBaseFrame.h"

#include "core/DatabaseMap.h"
#include "core/LoggerUtils.h"
#include "scan/ScanQueue.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "library/ImageTreeModel.h"
#include "library/LibraryRules.h"

#include <nlohmann/json.hpp>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <filesystem>
#include <system_error>

namespace {

// Puts an item's children on a depth-first stack so that the first child comes off first.
void PushChildrenFirstOnTop(wxTreeCtrl* tree, const wxTreeItemId& item, std::vector<wxTreeItemId>& stack)
{
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
         child = tree->GetNextChild(item, cookie))
        children.push_back(child);
    // Reversing is what keeps tree order: children A, B, C go on as C, B, A, so pop_back yields A
    // first, and whatever A pushes in turn is handled before B.
    stack.insert(stack.end(), children.rbegin(), children.rend());
}

} // namespace

// Gives the first file node in tree order, start included, whose stored path equals relPath
// exactly; a folder with the same path is passed over. A null tree, an invalid start and no match
// all give an invalid item, so callers have to test IsOk().
wxTreeItemId FindTreeItemByPath(wxTreeCtrl* tree, const wxTreeItemId& start, const std::string& relPath)
{
    if (!tree || !start.IsOk()) return wxTreeItemId();
    // Iterative depth-first walk: deep folder trees must not exhaust the stack.
    std::vector<wxTreeItemId> pending{start};
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        // FillImageTree leaves some nodes without payload. The cast then gives null and the walk
        // goes on into their children.
        if (auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(item))) {
            if (data->IsFile() && data->GetPath() == relPath) return item;
        }
        PushChildrenFirstOnTop(tree, item, pending);
    }
    return wxTreeItemId();
}

// Refills the library selector from the registry, creating the database folder first when it is
// missing. It leaves no entry selected; ActivateSelectedDatabase does that afterwards. A return
// before Clear() keeps the entries the selector already had.
void PictavoBaseFrame::InitializeDatabaseSelection()
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::u8path(databaseFolder);
    if (!fs::is_directory(folder)) { // a failing status query throws to the caller
        // This overload reports through ec instead of throwing. The folder is tested again
        // afterwards, which gives the "not a folder" text when creation set no error but the path
        // is still no directory.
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
    // nlohmann::json keeps object keys sorted, so entries are appended in key order, not in the
    // order of the file. Entry 0, which the two startup methods use, depends on this.
    for (auto it = map.begin(); it != map.end(); ++it)
        if (IsLibraryEntry(it.key(), it.value())) m_databaseChoice->Append(wxString::FromUTF8(it.key()));
}

// Activates entry 0, whatever was selected before. SetSelection from code raises no selection
// event, so OnDatabaseSelected does not run and its essential steps are done here. The data layer
// is switched before the tree is filled, because PopulateImageTree reads the active library.
void PictavoBaseFrame::ActivateSelectedDatabase()
{
    if (!m_databaseChoice || m_databaseChoice->IsEmpty()) return;
    m_databaseChoice->SetSelection(0);
    activeLibraryName = m_databaseChoice->GetString(0).utf8_string();
    db->setActiveDatabase(activeLibraryName);
    PopulateImageTree(activeLibraryName);
    UpdateLibraryPathDisplay();
}

// Shows entry 0 in the data layer and the tree without touching the selector's selection,
// activeLibraryName or the path label.
void PictavoBaseFrame::ShowSelectedLibraryOnStartup()
{
    if (!m_databaseChoice || m_databaseChoice->IsEmpty()) return;
    const std::string name = m_databaseChoice->GetString(0).utf8_string();
    db->setActiveDatabase(name);
    PopulateImageTree(name);
}

// Joins two sources: the picture paths come from the data layer's active library, the root folder
// from the registry entry of libraryName. Callers must make libraryName active first, or the tree
// would hang one library's pictures under another's folder.
void PictavoBaseFrame::PopulateImageTree(const std::string& libraryName)
{
    if (!m_imageTree) return;
    std::vector<std::string> issues;
    std::vector<std::string> paths;
    // A failed read becomes an issue for the log and leaves paths empty. The rebuild still goes
    // on, so the control does not keep the previous library's pictures because of it.
    try {
        if (db) paths = db->getActiveImagePaths();
    } catch (const std::exception& e) {
        issues.push_back(std::string("failed to fetch image paths: ") + e.what());
    }
    nlohmann::json map;
    const bool mapLoaded = LoadDatabaseMap(map);
    const std::string root = ImageTreeRootFromMap(mapLoaded ? &map : nullptr, libraryName, issues);

    // The tree is built as plain data first; the control only receives finished nodes.
    const ImageTreeModel model = BuildImageTreeModel(libraryName, root, paths);
    FillImageTree(m_imageTree, model);

    for (const std::string& issue : issues) LogTreeFolderIssue(issue);
    for (const std::string& issue : model.issues) LogTreeFolderIssue(issue);
}

// Turns the model's flat node list into tree items. Node 0 is the root and parent is an index into
// the same list, so ids[i] remembers the item made for node i. An empty model leaves the tree as
// it was.
void FillImageTree(wxTreeCtrl* tree, const ImageTreeModel& model)
{
    if (!tree || model.nodes.empty()) return;
    // One freeze from the first deletion to the last insertion: no repaint in between.
    tree->Freeze();
    tree->DeleteAllItems();
    std::vector<wxTreeItemId> ids(model.nodes.size());
    ids[0] = tree->AddRoot(wxString::FromUTF8(model.nodes[0].label));
    for (std::size_t i = 1; i < model.nodes.size(); ++i) {
        const ImageTreeNode& node = model.nodes[i];
        // A parent has to come before its children: node 5 with parent 2 finds ids[2] filled three
        // passes earlier. A negative parent, or one whose item does not exist yet, falls back to
        // the root. The index must be below nodes.size(), as it is not checked here.
        wxTreeItemId parent = node.parent >= 0 ? ids[static_cast<std::size_t>(node.parent)] : ids[0];
        if (!parent.IsOk()) parent = ids[0];
        // The tree control takes ownership of the CustomTreeItemData and deletes it with the item,
        // so nothing here may free it. The two -1 values mean no icon.
        ids[i] = tree->AppendItem(parent, wxString::FromUTF8(node.label), -1, -1,
                                  node.hasPayload ? new CustomTreeItemData(node.path, node.isFile) : nullptr);
    }
    // Opens just the first level below the root; deeper folders stay closed until the user opens
    // them.
    if (model.expandRootChildren) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(ids[0], cookie); child.IsOk();
             child = tree->GetNextChild(ids[0], cookie))
            if (tree->ItemHasChildren(child)) tree->Expand(child);
    } else {
        tree->Expand(ids[0]); // the model holds the "(No images found)" node then
    }
    // Freeze calls are counted, so each needs its Thaw. A return added between the two would leave
    // the tree without repaints.
    tree->Thaw();
}

void PictavoBaseFrame::UpdateLibraryPathDisplay()
{
    if (!m_databaseChoice) return;
    const int sel = m_databaseChoice->GetSelection();
    if (sel == wxNOT_FOUND) return;
    UpdateLibraryPathDisplay(m_databaseChoice->GetString(sel).utf8_string());
}

// The label changes only when both the registry load and the folder lookup succeed. A failed load
// is logged without a message box, since this also runs as a side step of switching libraries.
void PictavoBaseFrame::UpdateLibraryPathDisplay(const std::string& libraryName)
{
    nlohmann::json map;
    if (!LoadDatabaseMap(map)) {
        LoggerUtils::LogError("UpdateLibraryPathDisplay: mapping load failed.");
        return;
    }
    std::string folder;
    // A library without a text "source_folder" keeps the label as it is.
    if (!LibrarySourceFolder(map, libraryName, folder)) return;
    if (m_libraryPathLabel) m_libraryPathLabel->SetLabelText(wxString::FromUTF8("Library Path: " + folder));
}

// Works in two passes: first collect items with each parent ahead of its descendants, then
// collapse in reverse. For a root with A (holding A1) and B, the items are collected as root, B,
// A, A1 and visited as A1, A, B, root. Sibling order does not matter, so children are pushed
// without reversing.
void CollapseAllTreeItemsBottomUp(wxTreeCtrl* tree)
{
    if (!tree) return;
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk()) return;
    tree->Freeze();
    std::vector<wxTreeItemId> collected;
    std::vector<wxTreeItemId> stack{root};
    while (!stack.empty()) {
        const wxTreeItemId item = stack.back();
        stack.pop_back();
        collected.push_back(item);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie))
            stack.push_back(child);
    }
    // Last collected first: every item is collapsed after its descendants, the root last.
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
        if (tree->ItemHasChildren(*it)) tree->Collapse(*it);
    tree->Thaw();
}

// Appends the stored paths of the files at or below item, in tree order. out is not cleared, so
// MoveTreeSelectionToTrash can gather several selected items into one list. A picture selected
// both on its own and through its folder then appears twice.
void CollectTreeFilePaths(wxTreeCtrl* tree, const wxTreeItemId& item, std::vector<std::string>& out)
{
    if (!tree || !item.IsOk()) return;
    std::vector<wxTreeItemId> stack{item};
    while (!stack.empty()) {
        const wxTreeItemId current = stack.back();
        stack.pop_back();
        auto* data = dynamic_cast<CustomTreeItemData*>(tree->GetItemData(current));
        if (data && data->IsFile()) {
            out.push_back(data->GetPath());
            continue;
        }
        PushChildrenFirstOnTop(tree, current, stack);
    }
}

namespace {

/// Gives a button its default or the trash-reminder background, without flicker.
void PaintTrashButton(wxButton* button, bool reminder)
{
    if (!button) return;
    button->Freeze();
    // wxNullColour drops the custom colour and returns the button to its default background.
    button->SetBackgroundColour(reminder ? wxColour(255, 255, 0) : wxNullColour);
    button->Thaw();
    button->Refresh();
}

/// Clears the image preview.
void ClearPreview(wxStaticBitmap* preview)
{
    if (preview) preview->SetBitmap(wxBitmap());
}

} // namespace

// Clears what belongs to the old library before checking the new choice. An early return therefore
// leaves selection, preview and show buttons reset, while activeLibraryName and the tree's
// contents stay with the previous library.
void PictavoBaseFrame::OnDatabaseSelected(wxCommandEvent& /*event*/)
{
    PaintTrashButton(m_emptyImageTrashButton, false);
    SetStatusText(_("Loading library, this may take a minute..."), 0);
    // Unselecting comes before the resets below: should it raise a selection event,
    // ShowTreeSelection would enable the single-song button, and the later Disable() has to win.
    if (m_imageTree) m_imageTree->UnselectAll();
    if (m_selectedImagesValue) m_selectedImagesValue->SetLabel(": 0");
    ClearPreview(m_imagePreview);
    if (m_randomSlideShowButton) m_randomSlideShowButton->Disable();
    if (m_randomSingleSongButton) m_randomSingleSongButton->Disable();

    const int sel = m_databaseChoice ? m_databaseChoice->GetSelection() : wxNOT_FOUND;
    if (sel == wxNOT_FOUND) {
        wxMessageBox(_("No database selected. Please select a database."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    const std::string name = m_databaseChoice->GetString(sel).utf8_string();
    // A leading underscore marks a registry entry that is not a library, so it must not reach
    // setActiveDatabase.
    if (!name.empty() && name[0] == '_') {
        wxMessageBox(_("This entry is a system/meta entry and cannot be selected."), _("Info"),
                     wxOK | wxICON_INFORMATION);
        return;
    }
    try {
        // Switched before the label, activeLibraryName and tree are updated, so a failure here
        // leaves those three agreeing with each other.
        db->setActiveDatabase(name);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to set active database: ") + e.what());
        wxMessageBox(_("Failed to set active database."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    UpdateLibraryPathDisplay(name);
    activeLibraryName = name;
    PopulateImageTree(name);

    unsigned long long count = 0;
    try {
        // The paths are read again just for their number, as PopulateImageTree does not return it.
        // A failed read counts as 0, which also skips the collapse below.
        count = db->getActiveImagePaths().size();
    } catch (...) {
        count = 0;
    }
    SetStatusText(wxString::Format("Active library: %s | Images: %llu", wxString::FromUTF8(name), count), 0);
    // FillImageTree leaves the first level open; a library picked by hand starts fully folded
    // instead. With no pictures the collapse is skipped, so the "(No images found)" node stays
    // visible.
    if (m_imageTree && count > 0) CollapseAllTreeItemsBottomUp(m_imageTree);

    PromptResumeForDatabase();

    // The data layer's own name is the preferred key into imageTrashByDb; the selector's text
    // serves only when that name is empty.
    std::string trashName = db->getActiveDbName();
    if (trashName.empty() && m_databaseChoice)
        trashName = m_databaseChoice->GetStringSelection().utf8_string();
    if (!trashName.empty() && imageTrashByDb.count(trashName)) {
        PaintTrashButton(m_emptyImageTrashButton, true);
        wxMessageBox(
            _("This library has items in the image trash.\nConsider emptying the trash to reclaim space."),
            _("Image Trash"), wxOK | wxICON_INFORMATION);
    }
}

// After the checks, creation goes in a fixed order: database, registry entry, then the window.
// activeLibraryName and the selector change only when the first two have succeeded.
void PictavoBaseFrame::OnAddNewDatabaseClick(wxCommandEvent& /*event*/)
{
    namespace fs = std::filesystem;
    // Every check runs before anything changes: a refused or cancelled creation leaves the
    // active library, the registry, the selector and the queue as they were.
    wxTextEntryDialog nameDialog(this, _("Enter a name for the new image database:"), _("New Database"),
                                 wxEmptyString, wxOK | wxCANCEL | wxCENTRE);
    nameDialog.CentreOnParent();
    if (nameDialog.ShowModal() != wxID_OK) return;
    // Trimmed before the check, so the rule check, the registry key, the file name and the
    // selector all use the same text.
    const std::string name = TrimLibraryName(nameDialog.GetValue().utf8_string());
    const LibraryRuleCheck nameCheck = CheckNewLibraryName(name);
    if (!nameCheck.ok) {
        wxMessageBox(wxString::FromUTF8(nameCheck.message), _("Error"), wxOK | wxICON_ERROR);
        return;
    }

    wxDirDialog folderDialog(this, _("Select a folder to scan for the new database:"), wxEmptyString,
                             wxDD_DEFAULT_STYLE);
    const bool folderChosen = folderDialog.ShowModal() == wxID_OK;
    // A trailing separator would give the library an empty folder name downstream.
    const std::string folder =
        folderChosen ? NormalizePictureFolder(folderDialog.GetPath().utf8_string()) : std::string();
    // A cancelled dialog and a path that normalizes to nothing both arrive here as an empty
    // string.
    if (folder.empty()) {
        wxMessageBox(_("No folder selected. Database creation canceled."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }

    if (!fs::is_directory(fs::u8path(databaseFolder))) {
        wxMessageBox(_("Database folder does not exist. Please check your settings."), _("Error"),
                     wxOK | wxICON_ERROR);
        return;
    }

    nlohmann::json registry;
    // Without a usable registry a fresh one is built in memory; this method writes it out only
    // through SaveDatabaseMap below.
    if (!LoadDatabaseMap(registry) || !registry.is_object()) registry = MakeFreshDatabaseMap(databaseFolder);
    const LibraryRuleCheck duplicate = CheckLibraryNotRegistered(registry, name);
    if (!duplicate.ok) {
        wxMessageBox(wxString::FromUTF8(duplicate.message), _("Error"), wxOK | wxICON_ERROR);
        return;
    }

    // Must be read before initImageDB, which can change the active library. An empty name means
    // there is nothing to go back to.
    const std::string previousActive = db->getActiveDbName();
    // The data layer may have switched before a step failed; the window still shows the old library.
    const auto restorePreviousActive = [&] {
        if (previousActive.empty()) return;
        // An error while switching back is swallowed so that the caller still reaches its own
        // message about the step that failed.
        try {
            db->setActiveDatabase(previousActive);
        } catch (...) {
        }
    };
    try {
        db->initImageDB(name);
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("Failed to create database: ") + e.what());
        restorePreviousActive();
        wxMessageBox(_("Failed to create database."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }

    // For the name "Trips" this stores filename "Trips.db" and the chosen folder under the key
    // "Trips". Assignment would replace an existing entry, which is why CheckLibraryNotRegistered
    // has to run first. UpdateLibraryPathDisplay later reads source_folder back.
    registry[name] = nlohmann::json{{"filename", name + ".db"}, {"source_folder", folder}};
    if (!SaveDatabaseMap(registry)) {
        restorePreviousActive();
        wxMessageBox(_("Failed to update the database mapping file."), _("Error"), wxOK | wxICON_ERROR);
        return;
    }
    activeLibraryName = name;

    if (m_databaseChoice) {
        // Selected by its exact text, the name the data layer now has active.
        const int added = m_databaseChoice->Append(wxString::FromUTF8(name));
        // Uses the index Append returned, as a sorted control need not put the entry last. No
        // selection event follows, so the path label and the tree are updated by hand below.
        m_databaseChoice->SetSelection(added);
    }
    if (m_libraryPathLabel) m_libraryPathLabel->SetLabelText(wxString::FromUTF8("Library Path: " + folder));
    wxMessageBox(_("Database created successfully!"), _("Success"), wxOK | wxICON_INFORMATION);

    try {
        AddNewLibraryScanQueueEntry(name, folder);
    } catch (...) {
        // Queueing the first scan is a convenience; the library exists either way.
    }
    // Relies on initImageDB having made the new library active, since there is no
    // setActiveDatabase call on this path.
    PopulateImageTree(name);
}

// Rebuilds the tree without switching libraries. The selected name supplies just the label and
// root folder, so it has to match the data layer's active library, from which the paths are read.
void PictavoBaseFrame::OnReloadLibraryClick(wxCommandEvent& /*event*/)
{
    const int sel = m_databaseChoice ? m_databaseChoice->GetSelection() : wxNOT_FOUND;
    if (sel == wxNOT_FOUND) {
        wxMessageBox(_("No database selected. Please select a database to reload."), _("Error"),
                     wxOK | wxICON_ERROR);
        return;
    }
    ClearPreview(m_imagePreview);
    PopulateImageTree(m_databaseChoice->GetString(sel).utf8_string());
    wxArrayTreeItemIds selected;
    // The rebuild replaced the tree's items, so the selection is asked for again and both show
    // buttons follow the answer.
    const bool any = m_imageTree && m_imageTree->GetSelections(selected) > 0;
    if (m_randomSlideShowButton) m_randomSlideShowButton->Enable(any);
    if (m_randomSingleSongButton) m_randomSingleSongButton->Enable(any);
    wxMessageBox(_("Library reloaded successfully."), _("Success"), wxOK | wxICON_INFORMATION);
}

// Works as a toggle over the folders directly under the root. Pictures at that level and nodes
// without payload are not counted as folders, so they do not affect which way it goes.
void PictavoBaseFrame::OnSelectAllFoldersClick(wxCommandEvent& /*event*/)
{
    const wxTreeItemId root = m_imageTree ? m_imageTree->GetRootItem() : wxTreeItemId();
    if (!root.IsOk()) {
        wxMessageBox(_("The tree view is empty. Nothing to select."), _("Select Folders"),
                     wxOK | wxICON_ERROR);
        return;
    }
    std::vector<wxTreeItemId> folders;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_imageTree->GetFirstChild(root, cookie); child.IsOk();
         child = m_imageTree->GetNextChild(root, cookie)) {
        auto* data = dynamic_cast<CustomTreeItemData*>(m_imageTree->GetItemData(child));
        if (data && !data->IsFile()) folders.push_back(child);
    }
    if (folders.empty()) {
        wxMessageBox(_("No immediate subfolders found under the root."), _("Select Folders"),
                     wxOK | wxICON_INFORMATION);
        return;
    }
    // A partial selection counts as not selected: with two of three folders selected this ends
    // false, and the click selects all three. The next click then deselects.
    bool allSelected = true;
    for (const auto& f : folders) allSelected = allSelected && m_imageTree->IsSelected(f);
    if (allSelected) {
        // Deselect All leaves nothing selected: a picture picked on its own before would
        // otherwise stay behind, counted and previewed.
        m_imageTree->UnselectAll();
    } else {
        // Adds to the selection, so a picture picked earlier stays selected on this branch.
        for (const auto& f : folders) m_imageTree->SelectItem(f, true);
    }
    // Brings the count, preview and show buttons up to date for both branches, before a message
    // box holds up the handler.
    ShowTreeSelection();
    if (!allSelected) {
        SetStatusText(_("Selected all top-level folders."), 0);
        wxMessageBox(_("All top-level folders selected."), _("Select Folders"), wxOK | wxICON_INFORMATION);
    } else {
        SetStatusText(_("Deselected all top-level folders."), 0);
        wxMessageBox(_("All top-level folders deselected."), _("Select Folders"), wxOK | wxICON_INFORMATION);
    }
}
