// Update check of the Settings page.
#include "frame/PictavoBaseFrame.h"

void PictavoBaseFrame::OnCheckForUpdateClick(wxCommandEvent& event)
{
    // The update check is not wired in yet.
    event.Skip();
}
