// "Use Generated Audio"'s copy step: the work folder is emptied through the work-folder
// guard and the songs are copied under their numbered names on a worker.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioCopy.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "threads/AudioCopyWorkerThread.h"

#include <wx/gauge.h>
#include <wx/msgdlg.h>

void PictavoBaseFrame::StartAudioCopy()
{
    if (WorkerSet::IsAlive(workers.audioCopyThread)) {
        wxMessageBox(_("An audio copy operation is already running."), _("Audio Copy"),
                     wxOK | wxICON_INFORMATION);
        return;
    }
    AudioCopyPlan plan;
    try {
        plan = PrepareAudioCopy(audio.generatedTracks, Prefs().audioDestinationFolder,
                                Prefs().audioSourceFolder, CurrentProtectedFolders(Prefs()));
    } catch (const std::exception& e) {
        plan.message = std::string("Failed to prepare audio destination:\n") + e.what();
    }
    if (!plan.ok) {
        LoggerUtils::LogWarning("StartAudioCopy: " + plan.message);
        const bool emptyList = audio.generatedTracks.empty();
        wxMessageBox(wxString::FromUTF8(plan.message), _("Audio Copy"),
                     wxOK | (emptyList ? wxICON_INFORMATION : wxICON_ERROR));
        return;
    }
    if (m_audioGauge) m_audioGauge->SetValue(0);
    const std::size_t count = plan.items.size();
    auto* worker = new AudioCopyWorkerThread(this, std::move(plan.items), Prefs().audioDestinationFolder);
    if (worker->Run() != wxTHREAD_NO_ERROR) {
        delete worker;
        wxMessageBox(_("Failed to start audio copy thread."), _("Audio Copy"), wxOK | wxICON_ERROR);
        return;
    }
    workers.audioCopyThread = worker;
    SetStatusText(wxString::Format(_("Audio copy started: %zu file(s)..."), count), 0);
}
