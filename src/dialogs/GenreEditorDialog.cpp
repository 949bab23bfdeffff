/*
 * Shows genres in a searchable list and passes the user's edits to a GenreEditorActions object.
 * RebuildEntries merges the two genre lists into entries, ApplyFilter narrows them into visible,
 * and FillList puts visible into the list box. An edit handler asks the user, calls the action and
 * hands its result to ShowResult, which runs that whole path again after a change. List box rows
 * and visible must stay in step, because a selected row number is used as an index into visible.
 */
#include "dialogs/GenreEditorDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

GenreEditorDialog::GenreEditorDialog(wxWindow* parent, DatabaseManager* db_,
                                     const std::vector<std::string>& builtInGenres_,
                                     std::vector<std::string>& userGenres_, std::function<void()> onChanged_)
    : wxDialog(parent, wxID_ANY, _("Manage Genres"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      db(db_), builtInGenres(builtInGenres_), userGenres(userGenres_), onChanged(std::move(onChanged_)),
      actions(db_, builtInGenres_, userGenres_)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(new wxStaticText(this, wxID_ANY, _("Search:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    searchBox = new wxTextCtrl(this, wxID_ANY);
    searchRow->Add(searchBox, 1, wxRIGHT, 6);
    auto* clear = new wxButton(this, wxID_ANY, _("Clear"));
    searchRow->Add(clear, 0);
    top->Add(searchRow, 0, wxEXPAND | wxALL, 6);

    list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(420, 260), 0, nullptr, wxLB_SINGLE);
    top->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    addButton = new wxButton(this, wxID_ANY, _("Add"));
    renameButton = new wxButton(this, wxID_ANY, _("Rename"));
    removeButton = new wxButton(this, wxID_ANY, _("Remove"));
    for (wxButton* b : {addButton, renameButton, removeButton}) buttons->Add(b, 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, _("Close")), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);

    status = new wxStaticText(this, wxID_ANY, wxString());
    top->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(top);
    Layout();
    Centre();

    // Filling the list also updates the buttons, so this has to come after all the controls exist.
    RebuildEntries();
    ApplyFilter(std::string());

    searchBox->Bind(wxEVT_TEXT, &GenreEditorDialog::OnSearchText, this);
    clear->Bind(wxEVT_BUTTON, &GenreEditorDialog::OnClearSearch, this);
    list->Bind(wxEVT_LISTBOX, &GenreEditorDialog::OnListSelection, this);
    addButton->Bind(wxEVT_BUTTON, &GenreEditorDialog::OnAddGenre, this);
    renameButton->Bind(wxEVT_BUTTON, &GenreEditorDialog::OnRenameGenre, this);
    removeButton->Bind(wxEVT_BUTTON, &GenreEditorDialog::OnRemoveGenre, this);
    UpdateButtons();
}

// Replaces entries only; the list on screen stays as it was until ApplyFilter runs.
void GenreEditorDialog::RebuildEntries()
{
    entries = BuildGenreEntries(builtInGenres, userGenres);
}

void GenreEditorDialog::ApplyFilter(const std::string& text)
{
    // Filtering starts from the full entries each time, so shortening the search text brings rows
    // back. Pointers into the old visible are invalid after this line.
    visible = FilterGenreEntries(entries, text);
    FillList();
}

void GenreEditorDialog::FillList()
{
    wxArrayString rows;
    rows.reserve(visible.size());
    for (const auto& entry : visible) rows.push_back(wxString::FromUTF8(GenreEntryRowText(entry)));
    // Replacing the rows drops the selection, so the buttons have to be updated to match.
    list->Set(rows);
    UpdateButtons();
}

// The pointer refers into visible and lasts only until the next ApplyFilter, so callers copy what
// they need from it.
const GenreEditorEntry* GenreEditorDialog::SelectedUserEntry() const
{
    const int row = list->GetSelection();
    // With nothing selected the row is -1, which must be caught before the cast to an unsigned
    // index.
    if (row < 0 || static_cast<std::size_t>(row) >= visible.size()) return nullptr;
    const GenreEditorEntry& entry = visible[static_cast<std::size_t>(row)];
    return entry.builtIn ? nullptr : &entry;
}

void GenreEditorDialog::UpdateButtons()
{
    addButton->Enable(true);
    const bool user = SelectedUserEntry() != nullptr;
    renameButton->Enable(user);
    removeButton->Enable(user);
}

void GenreEditorDialog::NotifyChanged(const std::string& statusText)
{
    RebuildEntries();
    // The current search text is applied again, so a genre just added stays hidden if it does not
    // match the search.
    ApplyFilter(searchBox->GetValue().utf8_string());
    UpdateButtons();
    if (onChanged) onChanged();
    // SetLabelText takes the text literally, so an ampersand in a genre name is shown and not read
    // as a shortcut mark.
    status->SetLabelText(wxString::FromUTF8(statusText));
}

// A change refreshes everything and calls the callback; a refusal with a message only writes the
// status line; a result with neither leaves the old status standing.
void GenreEditorDialog::ShowResult(const GenreEditResult& result)
{
    if (result.changed)
        NotifyChanged(result.status);
    else if (!result.status.empty())
        status->SetLabelText(wxString::FromUTF8(result.status));
}

void GenreEditorDialog::OnAddGenre(wxCommandEvent&)
{
    if (!db) return;
    wxTextEntryDialog ask(this, _("Enter new genre name:"), _("Add Genre"), wxString());
    if (ask.ShowModal() != wxID_OK) return;
    // The typed text is passed on unchecked, and the action's result decides what is shown.
    ShowResult(actions.Add(ask.GetValue().utf8_string()));
}

void GenreEditorDialog::OnRenameGenre(wxCommandEvent&)
{
    const GenreEditorEntry* entry = SelectedUserEntry();
    if (!db || !entry) return;
    // The name is copied because the entry it comes from is replaced when the list is refilled.
    const std::string oldName = entry->name;
    wxTextEntryDialog ask(this, _("Enter new genre name:"), _("Rename Genre"), wxString::FromUTF8(oldName));
    if (ask.ShowModal() != wxID_OK) return;
    ShowResult(actions.Rename(oldName, ask.GetValue().utf8_string()));
}

void GenreEditorDialog::OnRemoveGenre(wxCommandEvent&)
{
    const GenreEditorEntry* entry = SelectedUserEntry();
    // The buttons are disabled for built-in genres, but the handlers are public and so test the
    // selection themselves.
    if (!db || !entry) return;
    const std::string name = entry->name;
    const int answer = wxMessageBox(
        wxString::Format(_("Remove genre '%s'? All assignments will be cleared."), wxString::FromUTF8(name)),
        _("Confirm"), wxYES_NO | wxICON_WARNING, this);
    if (answer != wxYES) return;
    ShowResult(actions.Remove(name));
}

void GenreEditorDialog::OnSearchText(wxCommandEvent& event)
{
    ApplyFilter(event.GetString().utf8_string());
}

void GenreEditorDialog::OnClearSearch(wxCommandEvent&)
{
    // ChangeValue sends no text event, unlike SetValue, so the filter is reset by hand and runs
    // just once.
    searchBox->ChangeValue(wxString());
    ApplyFilter(std::string());
}

void GenreEditorDialog::OnListSelection(wxCommandEvent&)
{
    UpdateButtons();
}
