#include "frame/WindowBoxes.h"

#include "core/LogText.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>

long SessionIconStyle(SessionMessage::Icon icon)
{
    switch (icon) {
    case SessionMessage::Icon::Information: return wxICON_INFORMATION;
    case SessionMessage::Icon::Warning: return wxICON_WARNING;
    case SessionMessage::Icon::Error: break;
    }
    return wxICON_ERROR;
}

/// Shows an outcome's message box, when it has one.
void ShowSessionOutcome(const SessionOutcome& outcome)
{
    if (outcome.message.text.empty()) return;
    wxMessageBox(wxString::FromUTF8(outcome.message.text), wxString::FromUTF8(outcome.message.caption),
                 wxOK | SessionIconStyle(outcome.message.icon));
}

// A progress dialog needs an active event loop. The program always runs its main
// loop; a window driven by wxYield alone (as in tests) has none, and the dialog
// would then make a loop of its own and delete it with itself, which crashes when
// that happens inside the loop's own yield (the window destroyed during a pump).
// One loop kept for the whole process, never deleted, is what the dialog finds then.
void EnsureActiveEventLoop()
{
    if (wxEventLoopBase::GetActive()) return;
    static wxEventLoopBase* const processLoop = new wxGUIEventLoop;
    wxEventLoopBase::SetActive(processLoop);
}

void ShowLogViewer(wxDialog& viewer, const wxWindow& owner)
{
    const wxSize client = owner.GetClientSize();
    const ViewerSize size = LogViewerSize(client.GetWidth(), client.GetHeight());
    viewer.SetSize(size.width, size.height);
    viewer.SetMinSize(wxSize(500, 300));
    viewer.CentreOnParent(wxBOTH);
    viewer.ShowModal();
}
