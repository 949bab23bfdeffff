#include "gui/UnattendedDialogs.h"

#include "core/LoggerUtils.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

int UnattendedDialogs::Enter(wxDialog* dialog)
{
    ++answered_;
    std::string said;
    if (const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        said = (box->GetCaption() + ": " + box->GetMessage()).utf8_string();
    else if (dialog)
        said = dialog->GetTitle().utf8_string();
    // Quiet: an echo to the toolkit's log would only come back here as another box.
    LoggerUtils::LogInfo("Not shown while closing: " + said, true);
    // Cancel is the answer that starts nothing: no question gets a Yes nobody gave.
    return wxID_CANCEL;
}
