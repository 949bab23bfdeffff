#pragma once
// "Manage Genres": the built-in and the user's genres in one filtered list, with Add,
// Rename and Remove for the user's own. Each change goes to the audio library at once
// and to the user list the caller lends; the caller's callback then saves and refreshes.
#include "audio/GenreEditor.h"

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

class DatabaseManager;
class wxButton;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class GenreEditorDialog : public wxDialog {
public:
    /// The two lists must outlive the dialog.
    GenreEditorDialog(wxWindow* parent, DatabaseManager* db, const std::vector<std::string>& builtInGenres,
                      std::vector<std::string>& userGenres, std::function<void()> onChanged);

    void RebuildEntries();
    void ApplyFilter(const std::string& text);
    void FillList();
    void UpdateButtons();
    bool GenreExists(const std::string& name) const { return actions.GenreExists(name); }

    void OnAddGenre(wxCommandEvent& event);
    void OnRenameGenre(wxCommandEvent& event);
    void OnRemoveGenre(wxCommandEvent& event);
    void OnSearchText(wxCommandEvent& event);
    void OnClearSearch(wxCommandEvent& event);
    void OnListSelection(wxCommandEvent& event);

    wxTextCtrl* searchBox = nullptr;
    wxListBox* list = nullptr;
    wxButton* addButton = nullptr;
    wxButton* renameButton = nullptr;
    wxButton* removeButton = nullptr;
    wxStaticText* status = nullptr;

private:
    void NotifyChanged(const std::string& statusText);
    void ShowResult(const GenreEditResult& result);
    /// The selected entry when it is one of the user's, else null.
    const GenreEditorEntry* SelectedUserEntry() const;

    DatabaseManager* db;
    const std::vector<std::string>& builtInGenres;
    std::vector<std::string>& userGenres;
    std::function<void()> onChanged;
    GenreEditorActions actions;
    std::vector<GenreEditorEntry> entries;
    std::vector<GenreEditorEntry> visible;
};
