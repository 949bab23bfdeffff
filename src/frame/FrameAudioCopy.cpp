// "Use Generated Audio"'s copy step: the command (audio/AudioCopy) refuses, asks and empties
// the audio work folder through the work-folder guard; the songs are copied under their
// numbered names on a worker.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioCopy.h"
#include "core/Settings.h"
#include "frame/WindowCommandPrompt.h"
#include "threads/AudioCopyWorkerThread.h"

#include <wx/gauge.h>

void PictavoBaseFrame::StartAudioCopy()
{
    AudioCopyCommandInput in;
    in.songs = audio.generatedTracks;
    in.workFolder = Prefs().audioDestinationFolder;
    in.musicSourceFolder = Prefs().audioSourceFolder;
    in.copyRunning = WorkerSet::IsAlive(workers.audioCopyThread);
    in.startCopy = [this](std::vector<AudioCopyItem> items) {
        if (m_audioGauge) m_audioGauge->SetValue(0);
        auto* worker = new AudioCopyWorkerThread(this, std::move(items), Prefs().audioDestinationFolder);
        if (worker->Run() != wxTHREAD_NO_ERROR) {
            delete worker;
            return false;
        }
        workers.audioCopyThread = worker;
        return true;
    };
    AudioCopyCommand command(std::move(in));
    RunInWindow(command, CurrentProtectedFolders(Prefs()), this);
}
