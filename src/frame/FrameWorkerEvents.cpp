// The receivers of background work's ends (its progress is shown by StatusLine): the
// completion dispatcher of the workers (a table from task code to finisher; a finisher
// releases the worker, tells the user, refreshes what the task changed, and for scans moves
// the batches on) and the finishers of the jobs that hand their typed result over
// themselves. What a result means is decided by the wx-free rules in ScanOutcome and
// ScanBatch; the handlers here only apply it. Every completion carries its task's own typed
// result.
#include "frame/PictavoBaseFrame.h"

#include "audio/AudioCopy.h"
#include "audio/AudioDelete.h"
#include "audio/AudioViews.h"
#include "audio/AudioTrack.h"
#include "core/LoggerUtils.h"
#include "scan/ScanQueue.h"
#include "core/Settings.h"
#include "database/DatabaseManager.h"
#include "scan/ProgressRules.h"
#include "scan/ScanBatch.h"
#include "scan/ScanOutcome.h"
#include "scan/ScanResume.h"
#include "threads/BaseWorkerThread.h"
#include "threads/ScanWorkerThread.h"
#include "threads/SlideShowWorkerThread.h"

#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

/// The boxes of the completion branches have no parent window.
int ShowBox(const wxString& text, const wxString& caption, long style)
{
    wxMessageDialog box(nullptr, text, caption, style);
    return box.ShowModal();
}

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

} // namespace

// ---------------------------------------------------------------- completion

PictavoBaseFrame::CompletionFinisher PictavoBaseFrame::FinisherFor(long taskCode)
{
    // An image scan and an update scan end alike.
    static constexpr CompletionFinisher imageSideScan = [](PictavoBaseFrame& frame, WorkerDoneEvent& event) {
        frame.FinishImageSideScan(event);
    };
    static const struct {
        std::int32_t code;
        CompletionFinisher finish;
    } kRoutes[] = {
        {WorkerTaskCode::ImageScan, imageSideScan},
        {WorkerTaskCode::UpdateScan, imageSideScan},
        {WorkerTaskCode::AudioScan,
         [](PictavoBaseFrame& frame, WorkerDoneEvent& event) { frame.FinishAudioScan(event); }},
        {WorkerTaskCode::ResolveAssetsMoveCode,
         [](PictavoBaseFrame& frame, WorkerDoneEvent& event) {
             frame.Shows().FinishResolveAssetsMove(event);
         }},
        {WorkerTaskCode::SlideCopy,
         [](PictavoBaseFrame& frame, WorkerDoneEvent& event) { frame.Shows().FinishSlideCopy(event); }},
    };
    for (const auto& route : kRoutes)
        if (route.code == taskCode) return route.finish;
    return nullptr;
}

void PictavoBaseFrame::OnWorkerCompleted(WorkerDoneEvent& event)
{
    // Progress texts still waiting land first, so what the completion writes stays.
    status_->FlushProgressLabels();
    if (const CompletionFinisher finish = FinisherFor(event.GetExtraLong()))
        finish(*this, event);
    else
        FinishUnknownTask(event);
}

void PictavoBaseFrame::FinishUnknownTask(WorkerDoneEvent& /*event*/)
{
    if (m_imageGauge) m_imageGauge->SetValue(0);
    SetStatusText(_("Background task complete."), 0);
}

void PictavoBaseFrame::BeforeJobDelivery(bool completion)
{
    if (!LatePagesBuilt()) BuildLatePages();
    // Progress texts still waiting land first, so what the completion writes stays.
    if (completion) status_->FlushProgressLabels();
}

void PictavoBaseFrame::FinishAudioCopy(const AudioCopyOutcome& outcome, const std::string& elapsed)
{
    if (m_audioGauge) m_audioGauge->SetValue(0);
    const AudioCopyReport report = DescribeAudioCopyCompletion(outcome, elapsed);
    // The songs now live in the work folder; a list with songs that did not arrive stays.
    if (report.everySongArrived &&
        (!Generated().Songs().empty() || (m_generatedAudioList && m_generatedAudioList->GetCount() > 0)))
        Generated().Replace({});
    ShowBox(wxString::FromUTF8(report.box), _("Audio Copy"),
            wxOK | (report.everySongArrived ? wxICON_INFORMATION : wxICON_WARNING));
    SetStatusText(wxString::FromUTF8(report.status), 0);
}

void PictavoBaseFrame::FinishAudioDelete(const AudioDeleteOutcome& outcome, const std::string& elapsed)
{
    // Cancel Scan was enabled for the delete; the image page's busy state (which enables
    // Pause Scan with it) decides from here on.
    if (m_cancelScanButton)
        m_cancelScanButton->Enable(m_pauseScanButton && m_pauseScanButton->IsThisEnabled());
    if (m_audioGauge) m_audioGauge->SetValue(0);
    // Songs now in the trash leave the generated list too, so they are neither copied nor
    // built into a show; the available list drops them as it reloads (one library read
    // serves both).
    const SharedLibraryRead oneRead(Audio());
    try {
        if (db) Generated().DropTrashedSongs(*Audio().ReadAllAudioRows());
    } catch (const std::exception& e) {
        LoggerUtils::LogError(std::string("FinishAudioDelete: ") + e.what());
    }
    Audio().RefreshAudioViews();
    const AudioDeleteReport report = DescribeAudioDeleteCompletion(outcome, elapsed);
    ShowBox(wxString::FromUTF8(report.box), _("Audio Delete"), wxOK | wxICON_INFORMATION);
    SetStatusText(wxString::FromUTF8(report.status), 0);
}

// ---------------------------------------------------------------- scan completions

void PictavoBaseFrame::FinishImageSideScan(WorkerDoneEvent& event)
{
    scan_->FinishImageSideScan(event);
}

void PictavoBaseFrame::FinishAudioScan(WorkerDoneEvent& event)
{
    if (!workers.audioScanThread) {
        FinishUnknownTask(event);
        return;
    }
    const wxString elapsed = event.GetString();
    // The scan's own result says whether it failed; the event only carries it.
    const AudioScanResult* result = event.Result<AudioScanResult>();
    WorkerSet::Release(workers.audioScanThread);
    if (m_audioGauge) m_audioGauge->SetValue(0);

    Audio().UsedSongs().LoadUserGenres();
    const SharedLibraryRead oneRead(Audio());
    Audio().PopulateGenreChoice();
    if (m_genreCombo && m_genreCombo->GetSelection() != wxNOT_FOUND) Audio().RememberChosenGenre();
    Audio().RefreshAudioViews();
    Generated().UpdateSelectedAudioDuration();

    // The audio library was rebuilt after a delete: used songs that no longer exist are forgotten.
    if (Audio().UsedSongs().Store().ReconcilePending()) Audio().UsedSongs().ReconcileUsedSongsAfterRebuild();

    // An audio scan is no part of the image-side scan state: an image scan or batch that
    // runs beside it keeps its flags, its cancel request and its place in the batch. Its
    // box is its own too: an image batch's summary replaces only the image scans' boxes.
    const AudioScanReport report = DescribeAudioScanEnd(result, elapsed.utf8_string());
    if (report.failed) LoggerUtils::LogError(report.status);
    ShowBox(Utf8(report.text), Utf8(report.caption),
            wxOK | (report.failed ? wxICON_ERROR : wxICON_INFORMATION));
    SetStatusText(Utf8(report.status), 0);
}
