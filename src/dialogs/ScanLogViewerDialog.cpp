/*
 * Shows the scan log and narrows it to matching lines while the user types. The constructor keeps
 * the whole text in log_, and ApplyFilter refills the view from there, never from what the view
 * shows, so shortening the search brings lines back. Texts set by code go through ChangeValue,
 * which sends no text event, so handlers that change the search field must call ApplyFilter
 * themselves. Clearing has to reset the file, log_ and the view together.
 */
#include "dialogs/ScanLogViewerDialog.h"

#include "gui/LabelText.h"

#include <wx/accel.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

ScanLogViewerDialog::ScanLogViewerDialog(wxWindow* parent, const wxString& logPath, const wxString& text)
    : wxDialog(parent, wxID_ANY, _("Image Scan Log"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logPath_(logPath), log_(text.utf8_string())
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, LabelFromText(_("Log File: ") + logPath)), 0,
             wxEXPAND | wxALL, 6);

    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(new wxStaticText(this, wxID_ANY, _("Search:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, and the Enter handler
    // below would not run.
    searchField =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    searchRow->Add(searchField, 1, wxRIGHT, 6);
    clearSearchButton = new wxButton(this, wxID_ANY, _("Clear Search"));
    searchRow->Add(clearSearchButton, 0, wxRIGHT, 6);
    topButton = new wxButton(this, wxID_ANY, _("Go to Top"));
    searchRow->Add(topButton, 0, wxRIGHT, 6);
    bottomButton = new wxButton(this, wxID_ANY, _("Go to Bottom"));
    searchRow->Add(bottomButton, 0, 0, 0);
    top->Add(searchRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);

    // Lines are not wrapped, so one log line stays one row and long ones are reached by the
    // horizontal scroll bar.
    logView = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                             wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP | wxHSCROLL);
    logView->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_MODERN)));
    top->Add(logView, 1, wxEXPAND | wxALL, 6);

    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    clearLogButton = new wxButton(this, wxID_ANY, _("Clear Log"));
    bottomRow->Add(clearLogButton, 0, wxRIGHT, 5);
    bottomRow->AddStretchSpacer(1);
    auto* closeButton = new wxButton(this, wxID_CLOSE, _("Close"));
    bottomRow->Add(closeButton, 0, 0, 0);
    top->Add(bottomRow, 0, wxEXPAND | wxALL, 6);
    SetSizer(top); // the opener sets the size

    searchField->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ApplyFilter(); });
    // The filter already follows each keystroke; Enter additionally jumps to the first match.
    searchField->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        ApplyFilter();
        GoToTop();
    });
    clearSearchButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // ChangeValue does not fire the wxEVT_TEXT handler above, hence the explicit ApplyFilter.
        // SetValue would fire it and filter twice.
        searchField->ChangeValue(wxEmptyString);
        ApplyFilter();
        searchField->SetFocus();
    });
    topButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GoToTop(); });
    bottomButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GoToBottom(); });
    clearLogButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearLog(); });
    closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });

    // Ctrl+L presses Clear Log; Ctrl+F moves into the search field.
    wxAcceleratorEntry entries[2];
    // The accelerators borrow the ids of the controls they stand for. A key press arrives as a
    // wxEVT_MENU event with that id, and the two handlers below are bound to the same ids.
    entries[0].Set(wxACCEL_CTRL, 'L', clearLogButton->GetId());
    entries[1].Set(wxACCEL_CTRL, 'F', searchField->GetId());
    SetAcceleratorTable(wxAcceleratorTable(2, entries));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnClearLog(); }, clearLogButton->GetId());
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { searchField->SetFocus(); }, searchField->GetId());

    // Scrolling waits until the event loop runs, because the opener sets the size only after this
    // constructor and the end of the text depends on the final layout.
    CallAfter([this] { GoToBottom(); });
}

ScanLogViewerDialog::~ScanLogViewerDialog() = default;

void ScanLogViewerDialog::ApplyFilter()
{
    // The lines were folded once when the log was read; each keystroke folds only the search.
    const std::string search = searchField->GetValue().utf8_string();
    // Both the search and the result are UTF-8, converted from and to wxString only at the
    // controls.
    const std::string shown = log_.Filter(search);
    logView->ChangeValue(wxString::FromUTF8(shown));
}

void ScanLogViewerDialog::GoToTop()
{
    logView->ShowPosition(0);
    logView->SetInsertionPoint(0);
    logView->Refresh();
    logView->Update();
}

void ScanLogViewerDialog::GoToBottom()
{
    const long last = logView->GetLastPosition();
    // Aims at the last character, not the position behind it: 119 for a last position of 120. An
    // empty view gives 0 instead of -1.
    logView->ShowPosition(last > 0 ? last - 1 : 0);
    logView->SetInsertionPointEnd();
    logView->ScrollLines(1);
    logView->Refresh();
    // Refresh only marks the view as dirty; Update paints it at once instead of with the next
    // paint event.
    logView->Update();
}

void ScanLogViewerDialog::OnClearLog()
{
    if (wxMessageBox(_("Clear the scan log? This cannot be undone."), _("Confirm"),
                     wxYES_NO | wxICON_WARNING) != wxYES)
        return;
    // On failure the function leaves before touching log_ and the view, so the user still sees the
    // log that is still on disk.
    if (!ClearScanLog()) {
        wxMessageBox(_("Failed to clear scan log."), _("Scan Log"), wxOK | wxICON_ERROR);
        return;
    }
    // Without this reset the next search would bring the deleted lines back from memory. The
    // message below is put into the view only and not into log_, so the next filtering replaces
    // it.
    log_ = FoldedScanLog();
    logView->ChangeValue("Scan log cleared.\n");
}
