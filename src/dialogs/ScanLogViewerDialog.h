#pragma once
// The "Image Scan Log" viewer: scan.log with a line filter, jumps to the top and bottom and a
// button that empties the log file.
#include "core/ScanLog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

class ScanLogViewerDialog : public wxDialog {
public:
    /// text is the whole log (UTF-8 decoded); the dialog opens at its end.
    ScanLogViewerDialog(wxWindow* parent, const wxString& logPath, const wxString& text);
    ~ScanLogViewerDialog() override;

    /// Shows the lines that contain the search field's text (all of them for a blank search).
    void ApplyFilter();
    void GoToTop();
    void GoToBottom();
    /// Asks, then empties scan.log and shows "Scan log cleared.".
    void OnClearLog();

    wxTextCtrl* searchField = nullptr;
    wxTextCtrl* logView = nullptr;
    wxButton* clearSearchButton = nullptr;
    wxButton* topButton = nullptr;
    wxButton* bottomButton = nullptr;
    wxButton* clearLogButton = nullptr;

private:
    wxString logPath_;
    FoldedScanLog log_; ///< the log as read, kept while filtering; emptied by Clear Log
};
