/*
 * Builds a read-only window with the given genre names, or with a single message when there are
 * none. All work happens in the constructor, which copies the names into the list box.
 */
#include "dialogs/ViewGenresDialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

ViewGenresDialog::ViewGenresDialog(wxWindow* parent, const std::vector<std::string>& names)
    : wxDialog(parent, wxID_ANY, _("Genres for Selection"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              names.empty() ? _("No genres are assigned to the current selection.")
                                            : _("Assigned genres for the current selection:")),
             0, wxEXPAND | wxALL, 8);
    // Without names no list box is created, so list keeps its null and users of that member must
    // check it.
    if (!names.empty()) {
        wxArrayString rows;
        for (const std::string& n : names) rows.push_back(wxString::FromUTF8(n));
        list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, rows, wxLB_SINGLE);
        // Disabled because the rows are only to be read, not selected.
        list->Disable();
        top->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    // With wxID_OK, wxDialog closes the window itself and no handler has to be bound.
    auto* close = new wxButton(this, wxID_OK, _("Close"));
    row->Add(close, 0);
    top->Add(row, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    Centre();
}
