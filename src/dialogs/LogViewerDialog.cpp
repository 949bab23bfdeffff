/*
 * Shows log text in a read-only box and lets the user clear or reread the log. The opener supplies
 * the first text, while later refreshes read the tail through LoggerUtils and decode it with
 * LogTextForDisplay.
 */
#include "dialogs/LogViewerDialog.h"

#include "core/LogText.h"
#include "core/LoggerUtils.h"
#include "gui/LabelText.h"

#include <wx/accel.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// The lenient decoding comes first because FromUTF8 gives an empty string for malformed UTF-8, so
// one bad byte would blank the whole view.
wxString LogTextForDisplay(const std::string& bytes)
{
    return wxString::FromUTF8(DecodeLogTextLeniently(bytes));
}

LogViewerDialog::LogViewerDialog(wxWindow* parent, const wxString& logPath, const wxString& logText)
    : wxDialog(parent, wxID_ANY, _("Application Log"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logPath_(logPath)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, LabelFromText(_("Log File: ") + logPath)), 0,
             wxEXPAND | wxALL, 6);

    textArea_ = new wxTextCtrl(this, wxID_ANY, logText, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_WORDWRAP);
    textArea_->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_MODERN)));
    top->Add(textArea_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    clearButton_ = new wxButton(this, wxID_ANY, _("Clear Log"));
    refreshButton_ = new wxButton(this, wxID_ANY, _("Refresh"));
    auto* closeButton = new wxButton(this, wxID_CLOSE, _("Close"));
    row->Add(clearButton_, 0, wxRIGHT, 5);
    row->Add(refreshButton_, 0, wxRIGHT, 5);
    row->AddStretchSpacer(1);
    row->Add(closeButton, 0, 0, 0);
    top->Add(row, 0, wxEXPAND | wxALL, 6);

    SetSizer(top); // no fitting: the opener sets the size

    clearButton_->Bind(wxEVT_BUTTON, &LogViewerDialog::OnClearLog, this);
    refreshButton_->Bind(wxEVT_BUTTON, &LogViewerDialog::OnRefresh, this);
    // EndModal needs a modal run, so the dialog has to be opened with ShowModal.
    closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });

    // An accelerator arrives as a menu event carrying the button's id, so both handlers are bound
    // a second time for wxEVT_MENU. Ctrl+R refreshes and Ctrl+L clears, with the same question
    // first.
    wxAcceleratorEntry entries[2];
    entries[0].Set(wxACCEL_CTRL, 'R', refreshButton_->GetId());
    entries[1].Set(wxACCEL_CTRL, 'L', clearButton_->GetId());
    SetAcceleratorTable(wxAcceleratorTable(2, entries));
    Bind(wxEVT_MENU, &LogViewerDialog::OnRefresh, this, refreshButton_->GetId());
    Bind(wxEVT_MENU, &LogViewerDialog::OnClearLog, this, clearButton_->GetId());

    // Open at the first line: for a long log that is the truncation line.
    textArea_->SetInsertionPoint(0);
    textArea_->ShowPosition(0);
}

LogViewerDialog::~LogViewerDialog() = default;

void LogViewerDialog::OnClearLog(wxCommandEvent&)
{
    if (wxMessageBox(_("Clear the log file? This cannot be undone."), _("Confirm"),
                     wxYES_NO | wxICON_WARNING) != wxYES)
        return;
    // The view is replaced only once the file has been cleared; after a failure the old text
    // stays.
    if (LoggerUtils::ClearLog())
        textArea_->SetValue("Log cleared.\n");
    else
        wxMessageBox(_("Failed to clear log."), _("Log"), wxOK | wxICON_ERROR);
}

void LogViewerDialog::OnRefresh(wxCommandEvent&)
{
    std::string tail;
    std::string why;
    if (!LoggerUtils::ReadLogTail(tail, &why)) {
        // The view keeps its last good text; the box says why it could not be renewed.
        wxMessageBox(_("Failed to refresh log.") + "\n\n" + wxString::FromUTF8(why), _("Log"),
                     wxOK | wxICON_ERROR);
        return;
    }
    textArea_->SetValue(LogTextForDisplay(tail));
    // Unlike the first opening, a refresh scrolls to the end, where the newest lines of the tail
    // are.
    textArea_->ShowPosition(textArea_->GetLastPosition());
}
