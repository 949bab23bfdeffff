// "Use Generated Audio"'s copy step: the command (audio/AudioCopy) refuses, asks and empties
// the audio work folder through the work-folder guard; the songs are copied under their
// numbered names on a worker. A copy that every song reached empties the generated list.
#include "frame/audio/AudioLibraryController.h"

#include "audio/AudioCopy.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "core/TextUtil.h"
#include "core/WorkFolderGuard.h"
#include "frame/FrameJobs.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/WindowCommandPrompt.h"

#include <wx/gauge.h>
#include <wx/listbox.h>

#include <chrono>
#include <optional>
#include <utility>

void AudioLibraryController::StartAudioCopy()
{
    AudioCopyCommandInput in;
    in.songs = frame_.audio.generatedTracks;
    in.workFolder = settings_.Values().audioDestinationFolder;
    in.musicSourceFolder = settings_.Values().audioSourceFolder;
    in.copyRunning = audioCopy_.Running();
    in.startCopy = [this](std::vector<AudioCopyItem> items) {
        if (view_.m_audioGauge) view_.m_audioGauge->SetValue(0);
        const auto started = std::chrono::steady_clock::now();
        return audioCopy_.Start(
            [items = std::move(items), folder = settings_.Values().audioDestinationFolder](
                JobControl& control) { return CopyAudioFiles(items, folder, control); },
            [this, started](std::optional<AudioCopyOutcome> outcome) {
                frame_.BeforeJobDelivery(true);
                // A copy that threw delivered nothing the user can rely on.
                AudioCopyOutcome told = outcome.value_or(AudioCopyOutcome());
                if (!outcome) told.stopped = true;
                FinishAudioCopy(told, ElapsedHms(started));
            },
            [this](const JobProgress& progress) {
                frame_.BeforeJobDelivery(false);
                frame_.ShowJobProgress(JobKind::AudioCopy, progress);
            });
    };
    AudioCopyCommand command(std::move(in));
    RunInWindow(command, CurrentProtectedFolders(settings_.Values()), &view_);
}

void AudioLibraryController::FinishAudioCopy(const AudioCopyOutcome& outcome, const std::string& elapsed)
{
    if (view_.m_audioGauge) view_.m_audioGauge->SetValue(0);
    const AudioCopyReport report = DescribeAudioCopyCompletion(outcome, elapsed);
    // The songs now live in the work folder; a list with songs that did not arrive stays.
    if (report.everySongArrived &&
        (!frame_.audio.generatedTracks.empty() ||
         (view_.m_generatedAudioList && view_.m_generatedAudioList->GetCount() > 0))) {
        frame_.audio.generatedTracks.clear();
        frame_.RefreshGeneratedList();
        frame_.UpdateSelectedAudioDuration();
    }
    ShowEndBox(wxString::FromUTF8(report.box), _("Audio Copy"),
               wxOK | (report.everySongArrived ? wxICON_INFORMATION : wxICON_WARNING));
    Say(wxString::FromUTF8(report.status));
}
