/*
 * Collects wxWidgets log text in one mutex-guarded list that TakeLoggedMessages empties.
 * WindowProgramLog swaps in wxLogGui for its lifetime, then installs a new recording target. The
 * list belongs to no target, so messages kept earlier survive the swaps.
 */
#include "support/RecordingLog.h"

#include <wx/log.h>
#include <wx/generic/logg.h>

#include <mutex>

namespace pictavo_test {

namespace {

std::mutex g_logMutex;
std::vector<std::string> g_logged;

class RecordingLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_logged.push_back(msg.utf8_string());
    }
};

} // namespace

void InstallRecordingLog()
{
    // SetActiveTarget returns the previous target, which the caller must free.
    delete wxLog::SetActiveTarget(new RecordingLog);
}

WindowProgramLog::WindowProgramLog()
{
    wxLog::FlushActive(); // what was logged before belongs to the recording log
    delete wxLog::SetActiveTarget(new wxLogGui);
}

WindowProgramLog::~WindowProgramLog()
{
    InstallRecordingLog();
}

void WindowProgramLog::Flush()
{
    wxLog::FlushActive();
}

std::vector<std::string> TakeLoggedMessages()
{
    // Flush before locking: it can emit a pending repeat count through DoLogTextAtLevel, which
    // takes the same non-recursive mutex.
    if (wxLog* log = wxLog::GetActiveTarget()) log->Flush();
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::vector<std::string> out;
    out.swap(g_logged);
    return out;
}

} // namespace pictavo_test
