#pragma once
// "Genres for Selection": the genre names of the songs behind the available list's
// selection, read only.
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;

class ViewGenresDialog : public wxDialog {
public:
    ViewGenresDialog(wxWindow* parent, const std::vector<std::string>& names);
    /// The list of names; null when there are none.
    wxListBox* list = nullptr;
};
