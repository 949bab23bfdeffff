#pragma once
// Answers one modal message box under wxTEST_DIALOG and remembers what it said.
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <string>

namespace pictavo_test {

struct SeenMessageBox {
    std::string message;
    std::string caption;
    long style = 0;
};

class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
    /// Answers with button id and records the box into *seen.
    ExpectMessageBox(SeenMessageBox* seen, int id = wxID_OK) : seen_(seen), id_(id) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        seen_->message = dlg->GetMessage().utf8_string();
        seen_->caption = dlg->GetCaption().utf8_string();
        seen_->style = dlg->GetMessageDialogStyle();
        return id_;
    }

private:
    SeenMessageBox* seen_;
    int id_;
};

} // namespace pictavo_test
