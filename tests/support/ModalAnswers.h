#pragma once
// Answers a text-entry dialog or a folder chooser under wxTEST_DIALOG.
#include <wx/dirdlg.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

namespace pictavo_test {

/// Types value into a wxTextEntryDialog and closes it with id.
class ExpectTextEntry : public wxExpectModalBase<wxTextEntryDialog, ExpectTextEntry> {
public:
    explicit ExpectTextEntry(const wxString& value, int id = wxID_OK) : value_(value), id_(id) {}

protected:
    int OnInvoked(wxTextEntryDialog* dlg) const override
    {
        dlg->SetValue(value_);
        return id_;
    }

private:
    wxString value_;
    int id_;
};

/// Chooses path in a wxDirDialog and closes it with id (wxID_CANCEL: nothing chosen).
class ExpectDirChoice : public wxExpectModalBase<wxDirDialog, ExpectDirChoice> {
public:
    explicit ExpectDirChoice(const wxString& path, int id = wxID_OK) : path_(path), id_(id) {}

protected:
    int OnInvoked(wxDirDialog* dlg) const override
    {
        // The native chooser keeps its answer in the base class's path member, which it
        // fills only when the user accepts; set it the same way.
        struct Access : wxDirDialog {
            static wxString wxDirDialogBase::*Member() { return &Access::m_path; }
        };
        if (id_ == wxID_OK) dlg->*(Access::Member()) = path_;
        return id_;
    }

private:
    wxString path_;
    int id_;
};

} // namespace pictavo_test
