#pragma once
// "Unfinished Scans": lists the scans scan_queue.json remembers, lets the user resume some
// or all of them, or remove entries (removals rewrite the file at once).
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include <nlohmann/json.hpp>

#include <vector>

class ResumeScansDialog : public wxDialog {
public:
    /// entries: the queue entries to show, one row each, in this order.
    ResumeScansDialog(wxWindow* parent, const std::vector<nlohmann::json>& entries);
    ~ResumeScansDialog() override;

    /// The selected rows, ascending.
    std::vector<int> GetSelectedIndices() const;
    /// Resume Selected and Remove Selected need a selection; Resume All and Remove All a row.
    void UpdateButtons();
    void OnResumeAll(wxCommandEvent& event);
    void OnRemoveSelected(wxCommandEvent& event);
    void OnRemoveAll(wxCommandEvent& event);
    /// Rewrites scan_queue.json to hold exactly the dialog's entries.
    void SaveEntries();

    wxListBox* list = nullptr;
    wxButton* resumeSelectedButton = nullptr;
    wxButton* resumeAllButton = nullptr;
    wxButton* removeSelectedButton = nullptr;
    wxButton* removeAllButton = nullptr;
    std::vector<nlohmann::json> entries; ///< row i shows entries[i]
    bool resumeAll = false;              ///< the dialog ended through Resume All

private:
    void OnSelectionChanged(wxCommandEvent& event);
    void OnDoubleClick(wxCommandEvent& event);
};
