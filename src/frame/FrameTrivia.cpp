// Trivia image generator entry point of the main window.
#include "frame/PictavoBaseFrame.h"

void PictavoBaseFrame::OnGenerateTriviaLibraryClick(wxCommandEvent& event)
{
    // The trivia wizard is not wired in yet.
    event.Skip();
}
