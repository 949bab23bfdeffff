#include "core/ScanLog.h"

#include "core/AppFolders.h"
#include "core/CaseFold.h"
#include "core/LogText.h"
#include "core/LoggerUtils.h"
#include "core/TextUtil.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

namespace {
// Appends from the scan worker and the user-interface thread, and the viewer's
// read and clear, take turns so that every line lands whole and in order.
std::mutex g_scanLogMutex;
} // namespace

std::string GetScanLogTimestamp()
{
    // The same clock and format as the application log, so the two logs line up.
    return LoggerUtils::GetTimestamp();
}

std::string GetScanLogPath()
{
    return GetAppDataFolder() + "/scan.log";
}

bool AppendScanLog(const std::string& message)
{
    try {
        const std::string line = "[" + GetScanLogTimestamp() + "] " + EscapeLogLineText(message) + "\n";
        const std::string path = GetScanLogPath();
        std::lock_guard<std::mutex> lock(g_scanLogMutex);
        std::ofstream out(path, std::ios::app);
        if (!out) return false;
        out << line;
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadScanLog(std::string& out)
{
    out.clear();
    try {
        const std::string path = GetScanLogPath();
        std::lock_guard<std::mutex> lock(g_scanLogMutex);
        std::ifstream in(path);
        if (!in) return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return true;
    } catch (...) {
        return false;
    }
}

bool ClearScanLog()
{
    try {
        const std::string path = GetScanLogPath();
        std::lock_guard<std::mutex> lock(g_scanLogMutex);
        std::ofstream out(path, std::ios::trunc);
        return static_cast<bool>(out);
    } catch (...) {
        return false;
    }
}

std::string FilterScanLogText(const std::string& text, const std::string& search)
{
    if (TrimAsciiBlanks(search).empty()) return text;
    return FoldedScanLog(text).Filter(search);
}

FoldedScanLog::FoldedScanLog(std::string text) : text_(std::move(text))
{
    std::size_t start = 0;
    while (start < text_.size()) {
        std::size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        // Each line goes through the case folding on its own, as the search does.
        lines_.push_back({start, end - start, FoldCase(text_.substr(start, end - start))});
        start = end + 1;
    }
}

std::string FoldedScanLog::Filter(const std::string& search) const
{
    const std::string trimmed = TrimAsciiBlanks(search);
    if (trimmed.empty()) return text_;
    // Search and line go through the one case folding, so "Été", "été" and "ÉTÉ" find
    // each other whatever the process locale.
    const std::string wanted = FoldCase(trimmed);
    std::string out;
    for (const Line& line : lines_)
        if (line.folded.find(wanted) != std::string::npos)
            out.append(text_, line.start, line.length).append("\n");
    return out;
}
