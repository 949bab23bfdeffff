#pragma once
// The modal viewer of the application log: its tail, "Clear Log", "Refresh", "Close".
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <string>

/// The log bytes as text for the viewer: decoded leniently, never empty for a non-empty log.
wxString LogTextForDisplay(const std::string& bytes);

/// Shows a snapshot of the application log's tail; refreshed and cleared on request.
class LogViewerDialog : public wxDialog {
public:
    LogViewerDialog(wxWindow* parent, const wxString& logPath, const wxString& logText);
    ~LogViewerDialog() override;

    /// Asks, then empties the log and shows "Log cleared.".
    void OnClearLog(wxCommandEvent& event);
    /// Reads the tail again and scrolls to its end.
    void OnRefresh(wxCommandEvent& event);

    wxTextCtrl* GetTextArea() const { return textArea_; }
    wxButton* GetClearButton() const { return clearButton_; }
    wxButton* GetRefreshButton() const { return refreshButton_; }
    const wxString& GetLogPath() const { return logPath_; }

private:
    wxTextCtrl* textArea_ = nullptr;
    wxButton* clearButton_ = nullptr;
    wxButton* refreshButton_ = nullptr;
    wxString logPath_;
};
