// "Use Generated Audio": the video duration and slide count follow the generated list, then its
// copy step: the command (audio/AudioCopy) refuses, asks and empties
// the audio work folder through the work-folder guard; the songs are copied under their
// numbered names on a worker.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioCopy.h"
#include "audio/GeneratedList.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "frame/WindowCommandPrompt.h"
#include "frame/audio/GeneratedListController.h"
#include "core/TextUtil.h"
#include "show/ShowDurations.h"
#include "show/VideoDuration.h"

#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include <exception>

namespace {

void ReportHandlerError(wxWindow* parent, const char* handler, const std::exception& e)
{
    LoggerUtils::LogError(std::string(handler) + ": " + e.what());
    wxMessageBox(wxString::FromUTF8(std::string("Unexpected error: ") + e.what()), "Error",
                 wxOK | wxICON_ERROR, parent);
}

} // namespace

void PictavoBaseFrame::OnUseGeneratedAudioClick(wxCommandEvent&)
{
    try {
        if (Playback().Playing()) {
            wxMessageBox("Stop audio playback before doing this operation..", "Audio",
                         wxOK | wxICON_INFORMATION, this);
            return;
        }
        int total = RoundSecondsHalfAway(SumTrackDurations(Generated().Songs()));
        if (total >= 1 && m_videoHoursSpin && m_videoMinutesSpin && m_videoSecondsSpin) {
            // Beyond what the hour spin can show the duration is held at its maximum, so
            // the spins and the slide count below describe the same video.
            const SpinDuration d = SplitForSpins(total, m_videoHoursSpin->GetMax());
            total = static_cast<int>(SpinDurationSeconds(d));
            m_videoHoursSpin->SetValue(d.hours);
            m_videoMinutesSpin->SetValue(d.minutes);
            m_videoSecondsSpin->SetValue(d.seconds);
        }
        const int img = Prefs().defaultImageDuration;
        const double xf = Prefs().EffectiveTransitionSeconds();
        if (img > 0 && total > 0) {
            const int n = ComputeImagesNeeded(total, img, xf);
            Shows().SetSlideCount(n);
            Shows().UpdateCalculatedDuration();
            SetStatusText(wxString::Format("Auto sync: %d images for %02d:%02d:%02d (img=%ds xf=%.2fs %s)", n,
                                           total / 3600, (total % 3600) / 60, total % 60, img, xf,
                                           xf > 0 ? "ON" : "OFF"),
                          0);
        }
        StartAudioCopy();
    } catch (const std::exception& e) {
        ReportHandlerError(this, "OnUseGeneratedAudioClick", e);
    }
}

void PictavoBaseFrame::StartAudioCopy()
{
    AudioCopyCommandInput in;
    in.songs = Generated().Songs();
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
                Status().ShowJobProgress(JobKind::AudioCopy, progress);
            });
    };
    AudioCopyCommand command(std::move(in));
    RunInWindow(command, CurrentProtectedFolders(Prefs()), this);
}
