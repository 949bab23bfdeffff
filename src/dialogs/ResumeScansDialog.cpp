/*
 * Shows the remembered scans as a list and hands the user's choice back through the modal result.
 * Both ways of resuming end with wxID_OK, so the caller reads resumeAll to tell them apart and
 * takes GetSelectedIndices when it is false. Rows and entries run in parallel, and each removal
 * must change both at the same position before SaveEntries writes what is left. UpdateButtons has
 * to run after every change of rows or selection, because the buttons do not follow the list by
 * themselves.
 */
#include "dialogs/ResumeScansDialog.h"

#include "core/LoggerUtils.h"
#include "scan/ScanQueue.h"
#include "scan/ScanResume.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <mutex>

// The dialog works on its own copy of the entries, so removals here do not touch the caller's
// vector.
ResumeScansDialog::ResumeScansDialog(wxWindow* parent, const std::vector<nlohmann::json>& entries_)
    : wxDialog(parent, wxID_ANY, _("Unfinished Scans"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      entries(entries_)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(
        new wxStaticText(this, wxID_ANY,
                         _("The following unfinished scans were detected.\nSelect one (or more) and click "
                           "Resume Selected, or use Resume All.\nYou may also remove entries.")),
        0, wxALL | wxEXPAND, 6);
    // wxLB_EXTENDED allows a selection of several rows, which is why the handlers work on a vector
    // of indices.
    list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED);
    for (const auto& entry : entries) list->Append(wxString::FromUTF8(ResumeRowText(entry)));
    top->Add(list, 1, wxALL | wxEXPAND, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // This button needs no Bind: wxDialog itself ends the modal loop for a button with wxID_OK,
    // and resumeAll then keeps its false.
    resumeSelectedButton = new wxButton(this, wxID_OK, _("Resume Selected"));
    resumeAllButton = new wxButton(this, wxID_ANY, _("Resume All"));
    removeSelectedButton = new wxButton(this, wxID_ANY, _("Remove Selected"));
    removeAllButton = new wxButton(this, wxID_ANY, _("Remove All"));
    for (wxButton* b : {resumeSelectedButton, resumeAllButton, removeSelectedButton, removeAllButton})
        buttons->Add(b, 0, wxRIGHT, 5);
    buttons->AddStretchSpacer();
    auto* close = new wxButton(this, wxID_CANCEL, _("Close"));
    buttons->Add(close, 0);
    top->Add(buttons, 0, wxALL | wxEXPAND, 6);
    SetSizer(top);

    resumeAllButton->Bind(wxEVT_BUTTON, &ResumeScansDialog::OnResumeAll, this);
    removeSelectedButton->Bind(wxEVT_BUTTON, &ResumeScansDialog::OnRemoveSelected, this);
    removeAllButton->Bind(wxEVT_BUTTON, &ResumeScansDialog::OnRemoveAll, this);
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    list->Bind(wxEVT_LISTBOX, &ResumeScansDialog::OnSelectionChanged, this);
    list->Bind(wxEVT_LISTBOX_DCLICK, &ResumeScansDialog::OnDoubleClick, this);
    UpdateButtons();
}

ResumeScansDialog::~ResumeScansDialog() = default;

std::vector<int> ResumeScansDialog::GetSelectedIndices() const
{
    std::vector<int> rows;
    wxArrayInt selections;
    list->GetSelections(selections);
    for (int row : selections) rows.push_back(row);
    // OnRemoveSelected relies on ascending order, so the rows are sorted here whatever order the
    // control reports them in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ResumeScansDialog::UpdateButtons()
{
    const bool selected = !GetSelectedIndices().empty();
    const bool any = list->GetCount() > 0;
    resumeSelectedButton->Enable(selected);
    removeSelectedButton->Enable(selected);
    resumeAllButton->Enable(any);
    removeAllButton->Enable(any);
}

void ResumeScansDialog::OnSelectionChanged(wxCommandEvent& WXUNUSED(event))
{
    UpdateButtons();
}

// A double click acts like Resume Selected: it ends with wxID_OK and leaves resumeAll false.
void ResumeScansDialog::OnDoubleClick(wxCommandEvent& WXUNUSED(event))
{
    if (!GetSelectedIndices().empty()) EndModal(wxID_OK);
}

void ResumeScansDialog::OnResumeAll(wxCommandEvent& WXUNUSED(event))
{
    if (list->GetCount() == 0) return;
    // Set before EndModal, so the flag is in place when the caller looks at the wxID_OK result.
    resumeAll = true;
    EndModal(wxID_OK);
}

void ResumeScansDialog::OnRemoveSelected(wxCommandEvent& WXUNUSED(event))
{
    try {
        const std::vector<int> rows = GetSelectedIndices();
        if (rows.empty()) return;
        // Rows go from the highest down, so that a removal does not shift those still to come.
        // With rows {1, 3}, entry 3 goes first and then entry 1; the other way round, the old
        // entry 3 would already have moved to position 2.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (*it < static_cast<int>(entries.size())) entries.erase(entries.begin() + *it);
            list->Delete(static_cast<unsigned int>(*it));
        }
        SaveEntries();
        UpdateButtons();
    } catch (const std::exception& e) {
        // The exception is logged and stops here instead of travelling on into the wxWidgets event
        // loop.
        LoggerUtils::LogError(std::string("ResumeScansDialog::OnRemoveSelected: ") + e.what());
    }
}

void ResumeScansDialog::OnRemoveAll(wxCommandEvent& WXUNUSED(event))
{
    try {
        if (list->GetCount() == 0) return;
        // Every answer other than Yes, closing the box included, leaves the entries and the file
        // as they are.
        if (wxMessageBox(_("Remove ALL unfinished scan entries?"), _("Confirm"), wxYES_NO | wxICON_WARNING,
                         this) != wxYES)
            return;
        entries.clear();
        list->Clear();
        SaveEntries();
        UpdateButtons();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("ResumeScansDialog::OnRemoveAll: ") + e.what());
    }
}

void ResumeScansDialog::SaveEntries()
{
    // Each inner pair starts with a string, so the JSON library builds an object from the braces,
    // not an array. "entries" starts as an empty array and stays one when the last entry has been
    // removed.
    nlohmann::json doc{{"entries", nlohmann::json::array()}, {"version", 1}};
    for (const auto& entry : entries) doc["entries"].push_back(entry);
    // Hold the lock across the write so a running scan's own rewrite never interleaves.
    std::lock_guard<std::recursive_mutex> lock(scanQueueMutex);
    SaveScanQueue(doc);
}
