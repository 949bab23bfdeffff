#pragma once
#include <functional>
#include <string>

/// The application log app.log: one line per event, appended from any thread.
/// There is no logger object; the only state is the log file's path.
class LoggerUtils {
public:
    /// Local time, whole seconds, as "%Y-%m-%d %H:%M:%S".
    static std::string GetTimestamp();
    /// Sets the log path to <logFolder>/app.log (or the per-user "logs" folder when empty)
    /// and creates folder and file when missing.
    static void Init(const std::string& logFolder);
    /// Receives each information line that is not quiet, as "[time] INFO: message".
    using EchoSink = std::function<void(const std::string& line)>;
    /// Installs where information lines are echoed besides app.log; an empty sink echoes
    /// nothing. The program installs none: the toolkit's window log shows every line it is
    /// given in a box of its own, and a routine note must never stand over the message the
    /// user was shown (the log viewer shows app.log).
    static void SetEchoSink(EchoSink sink);
    /// Appends an INFO line; unless quiet, the line also goes to the echo sink.
    static void LogInfo(const std::string& message, bool quiet = false);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    /// The whole file, or its last 204800 bytes behind a truncation line. On false, why
    /// (when given) says what stood in the way: no log path, no file, or the system's reason
    /// the file's state or contents could not be read. Never throws.
    static bool ReadLogTail(std::string& out, std::string* why = nullptr);
    /// Empties the file, leaving the line "Log cleared by user.".
    static bool ClearLog();
    /// The current log file path (empty before Init).
    static std::string GetLogFilePath();
};
