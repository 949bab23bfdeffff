#include "core/ScanLog.h"

#include "core/AppFolders.h"
#include "core/CaseFold.h"
#include "core/LogText.h"
#include "core/TextUtil.h"

#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {
// Appends from the scan worker and the user-interface thread, and the viewer's
// read and clear, take turns so that every line lands whole and in order.
std::mutex g_scanLogMutex;
} // namespace

std::string GetScanLogTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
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
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = search.find_first_not_of(blanks);
    if (first == std::string::npos) return text;
    // Search and line go through the one case folding, so "Été", "été" and "ÉTÉ" find
    // each other whatever the process locale.
    const std::string wanted = FoldCase(search.substr(first, search.find_last_not_of(blanks) - first + 1));
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (FoldCase(line).find(wanted) != std::string::npos) out += line + "\n";
        start = end + 1;
    }
    return out;
}
