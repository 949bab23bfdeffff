/*
 * Writes timestamped lines to one log file and hands back or clears its contents. Init sets the
 * path that the other calls depend on; until then lines are dropped and reading or clearing
 * reports failure. A single mutex guards the path, the echo sink and the file access after setup,
 * and exceptions while logging end on stderr instead of reaching the caller.
 */
#include "core/LoggerUtils.h"

#include "core/AppFolders.h"
#include "core/LogText.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Read and written only under LogMutex(); empty means no path has been set yet.
std::string g_logFilePath;
LoggerUtils::EchoSink g_echoSink;

// One lock around each open-write-close, the tail read and the clear, so
// lines from the window and from workers land whole and in order.
std::mutex& LogMutex()
{
    // Built on first use, which the language makes thread-safe.
    static std::mutex m;
    return m;
}

constexpr std::uintmax_t kTailBytes = 204800;

void AppendLine(const char* level, const std::string& message)
{
    // The mutex is not recursive, so nothing called below may take it again; GetTimestamp can be
    // used here because it does not lock.
    std::lock_guard<std::mutex> lock(LogMutex());
    if (g_logFilePath.empty()) return;
    std::ofstream out(fs::u8path(g_logFilePath), std::ios::app | std::ios::binary);
    if (!out) return;
    out << "[" << LoggerUtils::GetTimestamp() << "] " << level << ": " << EscapeLogLineText(message) << "\n";
}

} // namespace

std::string LoggerUtils::GetTimestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, so threads do not share a static buffer as they
    // would with std::localtime.
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

std::string LoggerUtils::GetLogFilePath()
{
    std::lock_guard<std::mutex> lock(LogMutex());
    return g_logFilePath;
}

void LoggerUtils::Init(const std::string& logFolder)
{
    try {
        fs::path folder = logFolder.empty() ? fs::u8path(GetAppDataPath()) / "logs" : fs::u8path(logFolder);
        if (!fs::exists(folder)) fs::create_directories(folder);
        fs::path file = folder / "app.log";
        {
            // Held only for the assignment; the header line below is written without the lock.
            std::lock_guard<std::mutex> lock(LogMutex());
            g_logFilePath = file.u8string();
        }
        if (!fs::exists(file)) {
            std::ofstream out(file, std::ios::binary);
            out << "[" << GetTimestamp() << "] INFO: Log file created.\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "Failed to initialize logger: " << e.what() << std::endl;
    }
}

void LoggerUtils::SetEchoSink(EchoSink sink)
{
    std::lock_guard<std::mutex> lock(LogMutex());
    g_echoSink = std::move(sink);
}

void LoggerUtils::LogInfo(const std::string& message, bool quiet)
{
    try {
        AppendLine("INFO", message);
        if (quiet) return;
        // The sink is copied under the lock and called after its release, so a sink that logs
        // something itself does not deadlock.
        EchoSink sink;
        {
            std::lock_guard<std::mutex> lock(LogMutex());
            sink = g_echoSink;
        }
        // The sink gets the message unescaped and with a timestamp of its own, which can be a
        // second later than the one in the file.
        if (sink) sink("[" + GetTimestamp() + "] INFO: " + message);
    } catch (const std::exception& e) {
        std::cerr << "Failed to log INFO message: " << e.what() << std::endl;
    }
}

void LoggerUtils::LogWarning(const std::string& message)
{
    try {
        AppendLine("WARNING", message);
    } catch (const std::exception& e) {
        std::cerr << "Failed to log WARNING message: " << e.what() << std::endl;
    }
}

void LoggerUtils::LogError(const std::string& message)
{
    try {
        AppendLine("ERROR", message);
    } catch (const std::exception& e) {
        std::cerr << "Failed to log ERROR message: " << e.what() << std::endl;
    }
}

bool LoggerUtils::ReadLogTail(std::string& out, std::string* why)
{
    out.clear();
    const auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    std::lock_guard<std::mutex> lock(LogMutex());
    if (g_logFilePath.empty()) return fail("The application log has not been started.");
    // The file's state is asked without exceptions: a link loop, a refused folder or an I/O
    // error must come back as a reason, not end the program.
    const fs::path file = fs::u8path(g_logFilePath);
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Asked before ec, because a missing file may set ec as well and would then get the less
    // precise reason.
    if (status.type() == fs::file_type::not_found) return fail("The log file does not exist.");
    if (ec) return fail("The log file's state cannot be read: " + ec.message());
    if (!fs::is_regular_file(status)) return fail("The log path is not a regular file.");
    try {
        // Cleared first so that an error left by an earlier call is not reported as the reason for
        // this one.
        errno = 0;
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        if (!in) {
            const std::string reason = errno != 0 ? std::generic_category().message(errno) : "open failed";
            return fail("The log file cannot be opened: " + reason);
        }
        // The file was opened at its end, so the position is its size.
        const std::streamoff end = in.tellg();
        if (end < 0) return fail("The log file's size cannot be read.");
        const std::uintmax_t size = static_cast<std::uintmax_t>(end);
        std::uintmax_t start = 0;
        // A file of 300000 bytes is read from offset 95200, which leaves exactly kTailBytes. The
        // cut ignores line and character boundaries; DecodeLogTextLeniently handles a character
        // split there.
        if (size > kTailBytes) {
            start = size - kTailBytes;
            out = "[... truncated output showing last 200KB ...]\n";
        }
        in.seekg(static_cast<std::streamoff>(start));
        std::string body(static_cast<std::size_t>(size - start), '\0');
        in.read(body.data(), static_cast<std::streamsize>(body.size()));
        // Only an I/O error counts as failure; reaching the end early sets other flags and is
        // handled by the resize below.
        if (in.bad()) {
            out.clear();
            return fail("The log file cannot be read.");
        }
        // Drops the zero bytes left over when fewer bytes arrived than the size promised.
        body.resize(static_cast<std::size_t>(in.gcount()));
        out += body;
        return true;
    } catch (const std::exception& e) {
        out.clear();
        return fail(std::string("The log file cannot be read: ") + e.what());
    }
}

bool LoggerUtils::ClearLog()
{
    std::lock_guard<std::mutex> lock(LogMutex());
    if (g_logFilePath.empty()) return false;
    try {
        // trunc empties the file on opening, so the old lines are gone even if writing the new
        // first line fails.
        std::ofstream out(fs::u8path(g_logFilePath), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << "[" << GetTimestamp() << "] INFO: Log cleared by user.\n";
        return static_cast<bool>(out);
    } catch (const std::exception&) {
        return false;
    }
}
