#pragma once
// Catches what the process writes to its standard error while a test runs: GLib and GTK
// print their criticals there, and pixman its "*** BUG ***" lines, with no other way for
// a program to notice them. Header-only and toolkit-free.
#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pictavo_test {

/// While it lives, file descriptor 2 writes into a temporary file; Stop (or the
/// destructor) puts the real stream back and copies the text through to it, so a
/// failing run still shows everything on the terminal.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = dup(2);
        if (file_ && saved_ >= 0) dup2(fileno(file_), 2);
    }
    ~StderrCapture() { Stop(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /// Ends the capture and returns everything written since it began.
    std::string Stop()
    {
        if (saved_ < 0) return text_;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
        if (file_) {
            std::rewind(file_);
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text_.append(buffer, n);
            std::fclose(file_);
            file_ = nullptr;
        }
        if (!text_.empty()) (void)!write(2, text_.data(), text_.size());
        return text_;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
    std::string text_;
};

/// The lines of text that report a toolkit fault: GLib/GTK/GDK criticals and pixman's
/// complaints about invalid rectangles (a control drawn at a negative or zero size).
inline std::vector<std::string> ToolkitFaultLines(const std::string& text)
{
    std::vector<std::string> faults;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("-CRITICAL **") != std::string::npos || line.find("pixman") != std::string::npos ||
            line.find("*** BUG ***") != std::string::npos)
            faults.push_back(line);
    }
    return faults;
}

} // namespace pictavo_test
