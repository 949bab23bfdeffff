// The image page's duration arithmetic: the video duration spins, the slides that fill
// them ("Images Needed:" and its mirror "Image Count:") and the "Calculated Duration"
// those slides really last. The arithmetic is in show/ShowDurations and
// show/VideoDuration; these methods move values between the spins and show results.
#include "frame/shows/ShowsController.h"

#include "frame/HandlerGuard.h"
#include "frame/PictavoBaseFrame.h"

#include "audio/GeneratedList.h"
#include "core/LoggerUtils.h"
#include "core/Settings.h"
#include "show/AudioLengthForVideo.h"
#include "show/ShowDurations.h"
#include "show/VideoDuration.h"

#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <climits>
#include <exception>

namespace {

// Keeps three things in step: the video duration spins, the two slide count spins and the duration
// labels. A change in the duration goes through SyncVideoDurationFromSpins to UpdateImagesNeeded,
// which passes the computed count to SetSlideCount and then refreshes the labels. A change in a
// slide count goes the other way through DurationFromSlideCount, which writes the duration spins.
// Values written by code raise no event, so each path has to call the refreshing methods itself,
// after the spins hold their new values. The hours, minutes and seconds last read are kept in
// fields for VideoDurationTakenSeconds.
const char* OnOff(double xf)
{
    return xf > 0 ? "ON" : "OFF";
}

int SpinValue(const wxSpinCtrl* spin)
{
    // A page without this spin counts as 0, so the arithmetic can go on without it.
    return spin ? spin->GetValue() : 0;
}

// A spin's SetValue raises no event, so no handler here runs from another one.
void PutSpin(wxSpinCtrl* spin, int value)
{
    if (spin) spin->SetValue(value);
}

void ImageDurationError(wxWindow* parent)
{
    wxMessageBox("Image duration must be greater than zero.", "Error", wxOK | wxICON_ERROR, parent);
}

} // namespace

// Gives both count spins, the plain label and imagesNeeded_ the same number.
// UpdateCalculatedDuration reads the count back from the Images Needed spin, so it has to run
// after this.
void ShowsController::SetSlideCount(int count)
{
    if (count < 0) count = 0;
    // The spins must be able to show every count a duration can need, so the two
    // controls and the builders' slide count never disagree.
    for (wxSpinCtrl* spin : {view_.m_imagesNeededSpin, view_.m_imageCountSpin}) {
        if (!spin) continue;
        // The range must grow before SetValue, which would otherwise be held to the old maximum:
        // with a maximum of 1000, a count of 1500 first makes the maximum 1500. The range is not
        // narrowed again here for a smaller count.
        if (count > spin->GetMax()) spin->SetRange(spin->GetMin(), count);
        spin->SetValue(count);
    }
    if (view_.m_imagesNeededValue) view_.m_imagesNeededValue->SetLabel(wxString::Format("%d", count));
    imagesNeeded_ = count;
}

// Does more than set the label: it also copies the spins into the fields that
// VideoDurationTakenSeconds adds up. If the label or one of the three spins is missing, it returns
// early and the fields keep their earlier values.
void ShowsController::UpdateVideoDurationLabel()
{
    if (!view_.m_audioVideoDurationValue || !view_.m_videoHoursSpin || !view_.m_videoMinutesSpin ||
        !view_.m_videoSecondsSpin)
        return;
    videoHours_ = view_.m_videoHoursSpin->GetValue();
    videoMinutes_ = view_.m_videoMinutesSpin->GetValue();
    videoSeconds_ = view_.m_videoSecondsSpin->GetValue();
    // The hours are left out when there are none: 0, 5 and 7 show as 05:07, while 1, 5 and 7 show
    // as 1:05:07.
    if (videoHours_ < 1)
        view_.m_audioVideoDurationValue->SetLabel(
            wxString::Format("%02d:%02d", videoMinutes_, videoSeconds_));
    else
        view_.m_audioVideoDurationValue->SetLabel(
            wxString::Format("%d:%02d:%02d", videoHours_, videoMinutes_, videoSeconds_));
}

// Works from the fields, not from the spins, so it gives the duration last taken over.
// VideoDurationSpinSeconds reads the spins themselves.
long long ShowsController::VideoDurationTakenSeconds() const
{
    return SpinDurationSeconds({videoHours_, videoMinutes_, videoSeconds_});
}

// Turns the duration in the spins into a slide count and refreshes what depends on it. Code that
// writes the duration spins calls this afterwards, because it reads its input from them.
void ShowsController::UpdateImagesNeeded(bool announce)
{
    const int h = SpinValue(view_.m_videoHoursSpin), m = SpinValue(view_.m_videoMinutesSpin),
              s = SpinValue(view_.m_videoSecondsSpin);
    const long long total = SpinDurationSeconds({h, m, s});
    const double xf = Prefs().EffectiveTransitionSeconds();
    // The total is capped at INT_MAX before it is narrowed to int, so a very long duration cannot
    // wrap to a negative number.
    const int n = ComputeImagesNeeded(static_cast<int>(std::min<long long>(total, INT_MAX)),
                                      Prefs().defaultImageDuration, xf);
    SetSlideCount(n);
    if (announce)
        view_.SetStatusText(wxString::Format("Images needed: %d for %02d:%02d:%02d (img=%ds xf=%.2fs %s)", n,
                                              h, m, s, Prefs().defaultImageDuration, xf, OnOff(xf)),
                             0);
    UpdateVideoDurationLabel();
    // Comes after SetSlideCount because it works from the count now in the spin.
    UpdateCalculatedDuration();
}

// Shows how long the current slides last, which can differ from the duration asked for because
// slides come in whole numbers.
void ShowsController::UpdateCalculatedDuration()
{
    const int n = SpinValue(view_.m_imagesNeededSpin);
    const int img = Prefs().defaultImageDuration;
    if (view_.m_calculatedDurationValue) {
        // Without a positive image duration there is nothing to calculate, so the label says so;
        // the video duration label below is still refreshed.
        if (img <= 0) {
            view_.m_calculatedDurationValue->SetLabel("Invalid settings");
        } else {
            // DurationFromSlideCount makes the same call with the same settings, so the label and
            // the spins it fills come from one calculation. Change both together.
            const long long d =
                CalculatedDurationSeconds(n, img, Prefs().EffectiveTransitionSeconds(),
                                          Prefs().useTransitions || Prefs().CrossFadeEnabled());
            // Splits the seconds into hours, minutes and seconds: 3725 gives 1, then 125 / 60 = 2,
            // then 5, shown as 01:02:05.
            view_.m_calculatedDurationValue->SetLabel(
                wxString::Format("%02lld:%02lld:%02lld", d / 3600, (d % 3600) / 60, d % 60));
        }
    }
    UpdateVideoDurationLabel();
}

void ShowsController::SyncVideoDurationFromSpins()
{
    // A duration is taken over only when all three spins exist; a partial one would change the
    // slide count on incomplete input.
    if (!view_.m_videoHoursSpin || !view_.m_videoMinutesSpin || !view_.m_videoSecondsSpin) return;
    videoHours_ = std::max(0, view_.m_videoHoursSpin->GetValue());
    videoMinutes_ = std::max(0, view_.m_videoMinutesSpin->GetValue());
    videoSeconds_ = std::max(0, view_.m_videoSecondsSpin->GetValue());
    UpdateImagesNeeded();
    UpdateVideoDurationLabel();
    // Runs last, when the duration fields, slide count and labels have been updated.
    parts_.Generated().UpdateRemainingTimeLabel();
}

// Every field of the video duration, by arrow, typing or Enter, takes effect the same way.
void ShowsController::SyncVideoDurationReporting(const char* handler)
{
    try {
        SyncVideoDurationFromSpins();
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, handler, e);
    }
}

void ShowsController::OnVideoHoursSpin(wxSpinEvent& event)
{
    SyncVideoDurationReporting("OnVideoHoursSpin");
    event.Skip();
}
void ShowsController::OnVideoMinutesSpin(wxSpinEvent& event)
{
    SyncVideoDurationReporting("OnVideoMinutesSpin");
    event.Skip();
}
void ShowsController::OnVideoSecondsSpin(wxSpinEvent& event)
{
    SyncVideoDurationReporting("OnVideoSecondsSpin");
    event.Skip();
}
void ShowsController::OnVideoHoursText(wxCommandEvent& event)
{
    SyncVideoDurationReporting("OnVideoHoursText");
    event.Skip();
}
void ShowsController::OnVideoHoursTextEnter(wxCommandEvent& event)
{
    SyncVideoDurationReporting("OnVideoHoursTextEnter");
    event.Skip();
}
void ShowsController::OnVideoMinutesText(wxCommandEvent& event)
{
    SyncVideoDurationReporting("OnVideoMinutesText");
    event.Skip();
}
void ShowsController::OnVideoMinutesTextEnter(wxCommandEvent& event)
{
    SyncVideoDurationReporting("OnVideoMinutesTextEnter");
    event.Skip();
}
// Typing in the seconds field takes effect through its spin event; the text events go
// no further.
void ShowsController::OnVideoSecondsText(wxCommandEvent&) {}
void ShowsController::OnVideoSecondsTextEnter(wxCommandEvent&) {}

// The button's version of UpdateImagesNeeded: it refuses an image duration of zero or less with a
// message box, and leaves the slide count as it was in that case.
void ShowsController::OnCalculateImagesFromDurationClick(wxCommandEvent&)
{
    try {
        const int h = SpinValue(view_.m_videoHoursSpin), m = SpinValue(view_.m_videoMinutesSpin),
                  s = SpinValue(view_.m_videoSecondsSpin);
        const int img = Prefs().defaultImageDuration;
        if (img <= 0) {
            ImageDurationError(&view_);
            return;
        }
        const double xf = Prefs().EffectiveTransitionSeconds();
        const int n = ComputeImagesNeeded(static_cast<int>(SpinDurationSeconds({h, m, s})), img, xf);
        SetSlideCount(n);
        view_.SetStatusText(wxString::Format("Calculated %d images for %02d:%02d:%02d (img=%ds xf=%.2fs %s)",
                                              n, h, m, s, img, xf, OnOff(xf)),
                             0);
        UpdateCalculatedDuration();
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, "OnCalculateImagesFromDurationClick", e);
    }
}

// The three ways of turning a slide count into a video duration differ only in where the
// count comes from and in their status text.
bool ShowsController::DurationFromSlideCount(SlideCountSource source)
{
    wxSpinCtrl* from =
        source == SlideCountSource::ImageCountSpin ? view_.m_imageCountSpin : view_.m_imagesNeededSpin;
    const int n = SpinValue(from);
    // Copies the count to the other spin before the settings are checked, so the two spins agree
    // even when the method stops below.
    SetSlideCount(n);
    const int img = Prefs().defaultImageDuration;
    if (img <= 0) {
        ImageDurationError(&view_);
        return false;
    }
    const double xf = Prefs().EffectiveTransitionSeconds();
    const long long d =
        CalculatedDurationSeconds(n, img, xf, Prefs().useTransitions || Prefs().CrossFadeEnabled());
    // The hours spin's own maximum limits the split; 24 stands in when the page has no such spin.
    const int maxHours = view_.m_videoHoursSpin ? view_.m_videoHoursSpin->GetMax() : 24;
    const SpinDuration shown = SplitForSpins(d, maxHours);
    PutSpin(view_.m_videoHoursSpin, shown.hours);
    PutSpin(view_.m_videoMinutesSpin, shown.minutes);
    PutSpin(view_.m_videoSecondsSpin, shown.seconds);
    wxString status;
    switch (source) {
    case SlideCountSource::Button:
        status = wxString::Format("Calculated Duration: %02d:%02d:%02d for %d images (img=%ds xf=%.2fs %s)",
                                  shown.hours, shown.minutes, shown.seconds, n, img, xf, OnOff(xf));
        break;
    case SlideCountSource::ImagesNeededSpin:
        status = wxString::Format("Total Duration: %02d:%02d:%02d (img=%d dur=%ds xf=%.2fs %s)", shown.hours,
                                  shown.minutes, shown.seconds, n, img, xf, OnOff(xf));
        break;
    case SlideCountSource::ImageCountSpin:
        status = wxString::Format("Total Duration: %02d:%02d:%02d for %d images (dur=%ds xf=%.2fs %s)",
                                  shown.hours, shown.minutes, shown.seconds, n, img, xf, OnOff(xf));
        break;
    }
    // Adding the shown parts up again reveals whether the split had to cut something off: the sum
    // is then smaller than d, and the status says so.
    if (SpinDurationSeconds(shown) < d) status += " | longer than the duration spins can show";
    view_.SetStatusText(status, 0);
    // PutSpin raised no event, so the labels and the stored duration are brought up to date here.
    UpdateCalculatedDuration();
    parts_.Generated().UpdateRemainingTimeLabel();
    return true;
}

void ShowsController::OnCalculateDurationFromImagesClick(wxCommandEvent&)
{
    try {
        DurationFromSlideCount(SlideCountSource::Button);
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, "OnCalculateDurationFromImagesClick", e);
    }
}

// The event is passed on only after a successful calculation. An invalid image duration or a
// reported exception ends it here.
void ShowsController::OnImagesNeededSpin(wxSpinEvent& event)
{
    try {
        if (DurationFromSlideCount(SlideCountSource::ImagesNeededSpin)) event.Skip();
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, "OnImagesNeededSpin", e);
    }
}

void ShowsController::OnImageCountSpin(wxSpinEvent&)
{
    try {
        DurationFromSlideCount(SlideCountSource::ImageCountSpin);
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, "OnImageCountSpin", e);
    }
}

// Sets the video duration to the length of the songs, then derives the slide count from it.
// Nothing on the page changes when no song length is found.
void ShowsController::OnAdjustVideoDurationForAudioClick(wxCommandEvent&)
{
    try {
        // After "Use Generated Audio" the list is empty but the songs are in the work folder:
        // their length still counts.
        const AudioLengthForVideo songs =
            AudioLengthForVideoDuration(parts_.Generated().Songs(), Prefs().audioDestinationFolder);
        // Written as a negated comparison so that a NaN length is turned away as well as zero and
        // negative ones.
        if (!(songs.seconds > 0)) {
            wxMessageBox("Generated audio list is empty. Add audio to the generated list first.",
                         "Adjust Video Duration", wxOK | wxICON_INFORMATION, &view_);
            return;
        }
        const int maxHours = view_.m_videoHoursSpin ? view_.m_videoHoursSpin->GetMax() : 24;
        const SpinDuration d = SplitForSpins(RoundSecondsHalfAway(songs.seconds), maxHours);
        PutSpin(view_.m_videoHoursSpin, d.hours);
        PutSpin(view_.m_videoMinutesSpin, d.minutes);
        PutSpin(view_.m_videoSecondsSpin, d.seconds);
        // Must follow the three PutSpin calls, whose values it reads, and precede the status text,
        // which quotes the resulting Images Needed count.
        UpdateImagesNeeded();
        const int img = Prefs().defaultImageDuration;
        const double xf = Prefs().EffectiveTransitionSeconds();
        wxString status = wxString::Format("Adjusted Video Duration: %02d:%02d:%02d -> Images Needed: %d "
                                           "(img=%ds xf=%.2fs %s)",
                                           d.hours, d.minutes, d.seconds,
                                           SpinValue(view_.m_imagesNeededSpin), img, xf, OnOff(xf));
        if (songs.fromCopiedSongs)
            status += wxString::Format(" from the %zu song(s) copied to the audio work folder", songs.songs);
        // Written after UpdateImagesNeeded, which can write to the same status field and would
        // otherwise replace this text.
        view_.SetStatusText(status, 0);
        parts_.Generated().UpdateGeneratedDurationLabel();
        parts_.Generated().UpdateRemainingTimeLabel();
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, "OnAdjustVideoDurationForAudioClick", e);
    }
}

// Puts the default duration from the settings into the spins, carrying excess minutes and seconds
// upwards, and recalculates the slides from it.
void ShowsController::OnResetVideoDurationToDefaultClick(wxCommandEvent&)
{
    try {
        const int maxHours = view_.m_videoHoursSpin ? view_.m_videoHoursSpin->GetMax() : 24;
        // A default of 70 minutes means 1 h 10 min, not the minute spin's 60.
        const SpinDuration d =
            CarryIntoSpins(Prefs().defaultVideoDurationHours, Prefs().defaultVideoDurationMinutes,
                           Prefs().defaultVideoDurationSeconds, maxHours);
        PutSpin(view_.m_videoHoursSpin, d.hours);
        PutSpin(view_.m_videoMinutesSpin, d.minutes);
        PutSpin(view_.m_videoSecondsSpin, d.seconds);
        UpdateImagesNeeded();
        UpdateCalculatedDuration();
        parts_.Generated().UpdateRemainingTimeLabel();
        // Totals the settings as they were entered, to compare with what the spins received. A
        // default of 0 h 70 min is 4200 seconds on both sides, so no message appears; only a
        // duration cut to the hours limit comes out smaller.
        const long long wanted =
            SpinDurationSeconds({Prefs().defaultVideoDurationHours, Prefs().defaultVideoDurationMinutes,
                                 Prefs().defaultVideoDurationSeconds});
        if (SpinDurationSeconds(d) < wanted)
            view_.SetStatusText(
                wxString::Format("Default video duration is longer than the spins allow; set to "
                                 "%d:%02d:%02d.",
                                 d.hours, d.minutes, d.seconds),
                0);
    } catch (const std::exception& e) {
        ReportHandlerError(&view_, "OnResetVideoDurationToDefaultClick", e);
    }
}
