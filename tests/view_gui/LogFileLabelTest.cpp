// The log viewers name their file in a label; a folder with '&' in its name must be shown
// as it is, not read as a keyboard shortcut.
#include "dialogs/LogViewerDialog.h"
#include "dialogs/ScanLogViewerDialog.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>

#include <functional>
#include <memory>

namespace {

wxString LogFileLabel(wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            if (text->GetLabelText().StartsWith("Log File: ")) return text->GetLabelText();
    return "<no label>";
}

TEST(LogFileLabelTest, AmpersandInTheLogPathIsShown)
{
    const wxString path = wxString::FromUTF8("/home/me/Rock & Roll/Pictavo/logs/app.log");
    const std::function<wxDialog*()> viewers[] = {
        [&] { return new LogViewerDialog(nullptr, path, "line\n"); },
        [&] { return new ScanLogViewerDialog(nullptr, path, "line\n"); },
    };
    for (const auto& make : viewers) {
        wxDialog* dialog = make();
        EXPECT_EQ(LogFileLabel(dialog), "Log File: " + path) << dialog->GetTitle();
        dialog->Destroy();
    }
}

} // namespace
