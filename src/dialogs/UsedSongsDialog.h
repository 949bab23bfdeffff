#pragma once
// "Used Songs (This Session)": the used-songs record as a searchable list in which the
// user removes single songs or clears the record. Edits go straight into the store the
// window lends; the window saves once the dialog has closed.
#include <wx/dialog.h>

#include <vector>

class UsedSongsStore;
class wxButton;
class wxListBox;
class wxTextCtrl;

class UsedSongsDialog : public wxDialog {
public:
    /// The store must outlive the dialog.
    UsedSongsDialog(wxWindow* parent, UsedSongsStore& store);

    /// Refills the list from the record and the search text.
    void RebuildList();
    void OnSearchChanged(wxCommandEvent& event);
    void ScrollToTop(wxCommandEvent& event);
    void ScrollToBottom(wxCommandEvent& event);
    void OnClearSearch(wxCommandEvent& event);
    void OnRemoveSelected(wxCommandEvent& event);
    void OnClearAll(wxCommandEvent& event);

    wxListBox* listBox = nullptr;
    wxButton* removeButton = nullptr;
    wxButton* clearAllButton = nullptr;
    wxTextCtrl* searchField = nullptr;
    wxButton* clearSearchButton = nullptr;
    wxButton* topButton = nullptr;
    wxButton* bottomButton = nullptr;
    /// For each list row, the position of its entry in the record.
    std::vector<int> visibleIndices;

private:
    void ShowLastRow();
    UsedSongsStore& store;
};
