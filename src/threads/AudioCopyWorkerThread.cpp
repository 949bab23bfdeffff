/*
 * Runs one copy job from start to finish inside Entry. CopyAudioFiles calls back with a percent
 * and a text, each call is queued to the handler with time estimates, and the outcome follows as
 * the completion once the copy returns.
 */
#include "threads/AudioCopyWorkerThread.h"

#include "core/TextUtil.h"

#include <chrono>

AudioCopyWorkerThread::AudioCopyWorkerThread(wxEvtHandler* handler, std::vector<AudioCopyItem> items_,
                                             std::string destinationFolder_)
    : BaseWorkerThread(handler), items(std::move(items_)), destinationFolder(std::move(destinationFolder_))
{
}

wxThread::ExitCode AudioCopyWorkerThread::Entry()
{
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    // The stop test is TestDestroy alone; this worker binds no cancel event.
    const AudioCopyOutcome outcome = CopyAudioFiles(
        items, destinationFolder, [this] { return TestDestroy(); },
        [&](int percent, const std::string& text) {
            const long long elapsed = seconds();
            // 30 s at 25 percent gives a total of 120 s and 90 s remaining. Below 1 percent both
            // are 0, which also avoids dividing by zero.
            const long long total = percent < 1 ? 0 : elapsed * 100 / percent;
            const long long remaining = elapsed < total ? total - elapsed : 0;
            wxThreadEvent ev(EVT_WORKER_PROGRESS, wxID_ANY);
            ev.SetInt(percent);
            ev.SetExtraLong(WorkerTaskCode::AudioCopy);
            ev.SetString(wxString::FromUTF8(text));
            ev.SetPayload(ProgressTimes{wxString::FromUTF8(FormatHms(elapsed)),
                                        wxString::FromUTF8(FormatHms(total)),
                                        wxString::FromUTF8(FormatHms(remaining))});
            if (GetHandler()) wxQueueEvent(GetHandler(), ev.Clone());
        });
    PostDone(0, WorkerTaskCode::AudioCopy, wxString::FromUTF8(FormatHms(seconds())),
             WorkerJsonPayload(AudioCopyPayload(outcome)));
    return nullptr;
}
