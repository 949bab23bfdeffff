/*
 * Presents the used-songs record as a filtered list and edits the store directly. A list row is
 * not a position in the record, so visibleIndices translates between them, and RebuildList always
 * renews the rows and this table together. The table holds only until the store changes, which is
 * why both removing and clearing end with a rebuild. The search text survives these edits and
 * applies to the new list too.
 */
#include "dialogs/UsedSongsDialog.h"

#include "audio/UsedSongs.h"
#include "audio/UsedSongsView.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

UsedSongsDialog::UsedSongsDialog(wxWindow* parent, UsedSongsStore& store_)
    : wxDialog(parent, wxID_ANY, _("Used Songs (This Session)"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      store(store_)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(new wxStaticText(this, wxID_ANY, _("Search:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    searchField =
        new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    searchRow->Add(searchField, 1, wxRIGHT, 6);
    clearSearchButton = new wxButton(this, wxID_ANY, _("Clear Search"));
    topButton = new wxButton(this, wxID_ANY, _("Go to Top"));
    bottomButton = new wxButton(this, wxID_ANY, _("Go to Bottom"));
    for (wxButton* b : {clearSearchButton, topButton, bottomButton}) searchRow->Add(b, 0, wxRIGHT, 6);
    top->Add(searchRow, 0, wxEXPAND | wxALL, 6);

    listBox = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED);
    top->Add(listBox, 1, wxEXPAND | wxALL, 6);

    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    removeButton = new wxButton(this, wxID_ANY, _("Remove Selected"));
    clearAllButton = new wxButton(this, wxID_ANY, _("Clear All"));
    auto* close = new wxButton(this, wxID_CLOSE, _("Close"));
    for (wxButton* b : {removeButton, clearAllButton, close}) bottomRow->Add(b, 0, wxRIGHT, 6);
    top->Add(bottomRow, 0, wxALL, 6);
    SetSizer(top);
    Centre();

    // The first fill reads searchField and writes listBox, so it must come after both have been
    // created.
    RebuildList();
    // The newest marks are at the end: show them once the dialog is on screen.
    CallAfter([this] { ShowLastRow(); });

    searchField->Bind(wxEVT_TEXT, &UsedSongsDialog::OnSearchChanged, this);
    searchField->Bind(wxEVT_TEXT_ENTER, &UsedSongsDialog::ScrollToTop, this);
    clearSearchButton->Bind(wxEVT_BUTTON, &UsedSongsDialog::OnClearSearch, this);
    topButton->Bind(wxEVT_BUTTON, &UsedSongsDialog::ScrollToTop, this);
    bottomButton->Bind(wxEVT_BUTTON, &UsedSongsDialog::ScrollToBottom, this);
    removeButton->Bind(wxEVT_BUTTON, &UsedSongsDialog::OnRemoveSelected, this);
    clearAllButton->Bind(wxEVT_BUTTON, &UsedSongsDialog::OnClearAll, this);
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
}

void UsedSongsDialog::RebuildList()
{
    // Lower-casing goes through wxString so that it works on characters; on the single bytes of
    // UTF-8 text it could not handle letters beyond ASCII.
    const auto lower = [](const std::string& text) { return wxString::FromUTF8(text).Lower().utf8_string(); };
    // The result gives the record position for each row: {0, 3, 7} means that three rows are shown
    // and that row 1 is entry 3.
    visibleIndices = FilterUsedSongEntries(store.Entries(), searchField->GetValue().utf8_string(), lower);
    wxArrayString rows;
    rows.reserve(visibleIndices.size());
    for (const int i : visibleIndices)
        rows.push_back(wxString::FromUTF8(store.Entries()[static_cast<std::size_t>(i)].display));
    // Freezing holds back repainting while all rows are exchanged, which avoids flicker on each
    // keystroke in the search field.
    listBox->Freeze();
    listBox->Set(rows);
    listBox->Thaw();
}

void UsedSongsDialog::OnSearchChanged(wxCommandEvent&)
{
    RebuildList();
}

void UsedSongsDialog::ScrollToTop(wxCommandEvent&)
{
    // An empty list has no row 0 to scroll to, so nothing happens then.
    if (listBox->GetCount() > 0) listBox->SetFirstItem(0);
}

void UsedSongsDialog::ShowLastRow()
{
    // The last row is the count minus one, row 4 of 5. The check keeps an empty list from asking
    // for row -1.
    if (listBox->GetCount() > 0) listBox->SetFirstItem(static_cast<int>(listBox->GetCount()) - 1);
}

void UsedSongsDialog::ScrollToBottom(wxCommandEvent&)
{
    ShowLastRow();
}

void UsedSongsDialog::OnClearSearch(wxCommandEvent&)
{
    // ChangeValue sends no wxEVT_TEXT, so OnSearchChanged does not run and the list is rebuilt by
    // hand.
    searchField->ChangeValue(wxString());
    RebuildList();
    searchField->SetFocus();
}

void UsedSongsDialog::OnRemoveSelected(wxCommandEvent&)
{
    wxArrayInt selections;
    // GetSelections returns the number of selected rows; with none the store stays untouched.
    if (listBox->GetSelections(selections) == 0) return;
    // The store drops each entry with every key its song was recorded under, so the song
    // stops counting as used at once, not only after the next start.
    store.RemoveEntries(
        UsedEntriesForRows(visibleIndices, std::vector<int>(selections.begin(), selections.end())));
    // Removing entries moves the later ones forward, so the old positions in visibleIndices no
    // longer fit.
    RebuildList();
}

void UsedSongsDialog::OnClearAll(wxCommandEvent&)
{
    // Empties the whole record, including entries the current search hides.
    store.Clear();
    RebuildList();
}
