#include "core/LoggerUtils.h"

#include "core/AppFolders.h"
#include "core/LogText.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>

namespace fs = std::filesystem;

namespace {

std::string g_logFilePath;
LoggerUtils::EchoSink g_echoSink;

// One lock around each open-write-close, the tail read and the clear, so
// lines from the window and from workers land whole and in order.
std::mutex& LogMutex()
{
    static std::mutex m;
    return m;
}

constexpr std::uintmax_t kTailBytes = 204800;

void AppendLine(const char* level, const std::string& message)
{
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
        EchoSink sink;
        {
            std::lock_guard<std::mutex> lock(LogMutex());
            sink = g_echoSink;
        }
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

bool LoggerUtils::ReadLogTail(std::string& out)
{
    out.clear();
    std::lock_guard<std::mutex> lock(LogMutex());
    if (g_logFilePath.empty()) return false;
    const fs::path file = fs::u8path(g_logFilePath);
    if (!fs::exists(file)) return false;
    try {
        std::ifstream in(file, std::ios::binary | std::ios::ate);
        if (!in) return false;
        const std::uintmax_t size = static_cast<std::uintmax_t>(in.tellg());
        std::uintmax_t start = 0;
        if (size > kTailBytes) {
            start = size - kTailBytes;
            out = "[... truncated output showing last 200KB ...]\n";
        }
        in.seekg(static_cast<std::streamoff>(start));
        std::string body(static_cast<std::size_t>(size - start), '\0');
        in.read(body.data(), static_cast<std::streamsize>(body.size()));
        body.resize(static_cast<std::size_t>(in.gcount()));
        out += body;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool LoggerUtils::ClearLog()
{
    std::lock_guard<std::mutex> lock(LogMutex());
    if (g_logFilePath.empty()) return false;
    try {
        std::ofstream out(fs::u8path(g_logFilePath), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << "[" << GetTimestamp() << "] INFO: Log cleared by user.\n";
        return static_cast<bool>(out);
    } catch (const std::exception&) {
        return false;
    }
}
