// "Use Generated Audio": the video duration and the slide count follow the generated list,
// then its copy step: the command (audio/AudioCopy) refuses, asks and empties the audio work
// folder through the work-folder guard; the songs are copied under their numbered names on a
// worker. A copy that every song reached empties the generated list.
#include "frame/audio/AudioLibraryController.h"

#include "audio/AudioCopy.h"
#include "audio/AudioTrack.h"
#include "audio/GeneratedList.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "core/SettingsSession.h"
#include "core/TextUtil.h"
#include "core/WorkFolderGuard.h"
#include "frame/FrameJobs.h"
#include "frame/PictavoBaseFrame.h"
#include "frame/WindowCommandPrompt.h"
#include "frame/audio/PlaybackLink.h"
#include "show/ShowDurations.h"
#include "show/VideoDuration.h"

#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

void AudioLibraryController::OnUseGeneratedAudioClick(wxCommandEvent&)
{
    try {
        if (playback_.Playing()) {
            wxMessageBox("Stop audio playback before doing this operation..", "Audio",
                         wxOK | wxICON_INFORMATION, &view_);
            return;
        }
        FitVideoDurationToGenerated();
        StartAudioCopy();
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("OnUseGeneratedAudioClick: ") + e.what());
        wxMessageBox(wxString::FromUTF8(std::string("Unexpected error: ") + e.what()), "Error",
                     wxOK | wxICON_ERROR, &view_);
    }
}

void AudioLibraryController::FitVideoDurationToGenerated()
{
    int total = RoundSecondsHalfAway(SumTrackDurations(parts_.Generated().Songs()));
    if (total >= 1 && view_.m_videoHoursSpin && view_.m_videoMinutesSpin && view_.m_videoSecondsSpin) {
        // Beyond what the hour spin can show the duration is held at its maximum, so
        // the spins and the slide count below describe the same video.
        const SpinDuration d = SplitForSpins(total, view_.m_videoHoursSpin->GetMax());
        total = static_cast<int>(SpinDurationSeconds(d));
        view_.m_videoHoursSpin->SetValue(d.hours);
        view_.m_videoMinutesSpin->SetValue(d.minutes);
        view_.m_videoSecondsSpin->SetValue(d.seconds);
    }
    const int img = settings_.Values().defaultImageDuration;
    const double xf = settings_.Values().EffectiveTransitionSeconds();
    if (img > 0 && total > 0) {
        const int n = ComputeImagesNeeded(total, img, xf);
        parts_.Shows().SetSlideCount(n);
        parts_.Shows().UpdateCalculatedDuration();
        Say(wxString::Format("Auto sync: %d images for %02d:%02d:%02d (img=%ds xf=%.2fs %s)", n, total / 3600,
                             (total % 3600) / 60, total % 60, img, xf, xf > 0 ? "ON" : "OFF"));
    }
}

void AudioLibraryController::StartAudioCopy()
{
    AudioCopyCommandInput in;
    in.songs = parts_.Generated().Songs();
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
                parts_.BeforeJobDelivery(true);
                // A copy that threw delivered nothing the user can rely on.
                AudioCopyOutcome told = outcome.value_or(AudioCopyOutcome());
                if (!outcome) told.stopped = true;
                FinishAudioCopy(told, ElapsedHms(started));
            },
            [this](const JobProgress& progress) {
                parts_.BeforeJobDelivery(false);
                parts_.Status().ShowJobProgress(JobKind::AudioCopy, progress);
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
        (!parts_.Generated().Songs().empty() ||
         (view_.m_generatedAudioList && view_.m_generatedAudioList->GetCount() > 0))) {
        parts_.Generated().Replace({});
    }
    ShowEndBox(wxString::FromUTF8(report.box), _("Audio Copy"),
               wxOK | (report.everySongArrived ? wxICON_INFORMATION : wxICON_WARNING));
    Say(wxString::FromUTF8(report.status));
}
