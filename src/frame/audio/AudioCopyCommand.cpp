// "Use Generated Audio"'s copy step: the command (audio/AudioCopy) refuses, asks and empties
// the audio work folder through the work-folder guard; the songs are copied under their
// numbered names on a worker.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioCopy.h"
#include "core/Settings.h"
#include "frame/WindowCommandPrompt.h"
#include "core/TextUtil.h"

#include <wx/gauge.h>

void PictavoBaseFrame::StartAudioCopy()
{
    AudioCopyCommandInput in;
    in.songs = audio.generatedTracks;
    in.workFolder = Prefs().audioDestinationFolder;
    in.musicSourceFolder = Prefs().audioSourceFolder;
    in.copyRunning = jobs.audioCopy.Running();
    in.startCopy = [this](std::vector<AudioCopyItem> items) {
        if (m_audioGauge) m_audioGauge->SetValue(0);
        const auto started = std::chrono::steady_clock::now();
        return jobs.audioCopy.Start(
            [items = std::move(items), folder = Prefs().audioDestinationFolder](JobControl& control) {
                return CopyAudioFiles(items, folder, control);
            },
            [this, started](std::optional<AudioCopyOutcome> outcome) {
                BeforeJobDelivery(true);
                // A copy that threw delivered nothing the user can rely on.
                AudioCopyOutcome told = outcome.value_or(AudioCopyOutcome());
                if (!outcome) told.stopped = true;
                FinishAudioCopy(told, ElapsedHms(started));
            },
            [this](const JobProgress& progress) {
                BeforeJobDelivery(false);
                ShowJobProgress(JobKind::AudioCopy, progress);
            });
    };
    AudioCopyCommand command(std::move(in));
    RunInWindow(command, CurrentProtectedFolders(Prefs()), this);
}
