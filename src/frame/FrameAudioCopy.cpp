// The copy step of "Use Generated Audio": the generated list's songs go into the audio
// work folder on a worker. The worker is not in this build yet; until it is, the step
// says so in the status bar and the log instead of pretending to have copied anything.
#include "frame/PictavoBaseFrame.h"

#include "core/LoggerUtils.h"

#include <wx/statusbr.h>

void PictavoBaseFrame::StartAudioCopy()
{
    if (audio.generatedTracks.empty()) {
        SetStatusText(_("No audio files to copy. The generated list is empty."), 0);
        return;
    }
    LoggerUtils::LogWarning("StartAudioCopy: copying the generated list into the audio work folder is not "
                            "available yet in this build; nothing was copied.");
    // What the caller reported (the slide count it fitted) stays readable in front.
    wxString status = GetStatusBar() ? GetStatusBar()->GetStatusText(0) : wxString();
    if (!status.empty()) status += " | ";
    SetStatusText(status + _("Audio copy is not available yet in this build; nothing was copied."), 0);
}
