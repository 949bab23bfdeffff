// Starts the real program under the test display with its own HOME and XDG
// folders, as a new user would.
#include "core/FontLimits.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using pictavo_test::ReadFile;
using pictavo_test::TempDir;

// POSIX leaves this declaration to the program; StartPictavo copies the test's own environment
// through it.
extern char** environ;

namespace {

#ifdef PICTAVO_BINARY
const char* const kBinary = PICTAVO_BINARY;
#else
// A null path makes both tests skip instead of fail.
const char* const kBinary = nullptr;
#endif

// Returns the child's process id, or -1 when the spawn fails. Standard output and standard error
// both end up in outFile, which is emptied first. The caller has to reap the child, through
// Running, Stop or waitpid.
pid_t StartPictavo(const std::string& home, const std::string& outFile)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        // Inherited values are dropped, not just followed by new ones, because with duplicate
        // names it is open which one the child finds. The rest, such as DISPLAY, passes through.
        if (kv.rfind("HOME=", 0) == 0 || kv.rfind("XDG_", 0) == 0) continue;
        env.push_back(kv);
    }
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
    env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
    env.push_back("XDG_RUNTIME_DIR=" + home + "/run");
    // Keeps GTK from loading its accessibility bridge, which can print warnings of its own when no
    // accessibility bus is there.
    env.push_back("NO_AT_BRIDGE=1");
    std::vector<char*> envp;
    // The pointers lead into the strings of env, so env must not change from here until the spawn
    // is done.
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string bin = kBinary;
    char* argv[] = {bin.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: descriptor 1 is opened first and then duplicated onto 2, so both share
    // one file position and do not overwrite each other's text.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // posix_spawn returns its error number directly, so rc decides whether pid means anything.
    const int rc = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// With WNOHANG, waitpid gives 0 while the child lives. The first call after its end reaps it and
// returns its id, later ones return -1, and both read as not running. After a false result the id
// may be reused by the system and must not be signalled.
bool Running(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

// Polls about ten times a second, so the condition must bear being called repeatedly.
bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // One last look catches a condition that came true during the final sleep, and lets a limit of
    // 0 seconds still test once.
    return condition();
}

void Stop(pid_t pid)
{
    // An id of -1 must not reach kill, where it would address all processes the test may signal.
    if (pid <= 0 || !Running(pid)) return;
    kill(pid, SIGTERM);
    // A clean exit within five seconds is already reaped by Running. SIGKILL cannot be caught, so
    // the blocking wait after it comes to an end.
    if (!WaitFor([&] { return !Running(pid); }, 5)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Text that does not parse, such as a half-written file, counts as not ready, so a polling caller
// simply tries again. Since j is const, j["_meta"] requires the key to exist, which is why
// contains is asked first.
bool HasMeta(const std::string& registryPath)
{
    try {
        const auto j = nlohmann::json::parse(ReadFile(registryPath));
        return j.is_object() && j.contains("_meta") && j["_meta"].is_object();
    } catch (...) {
        return false;
    }
}

} // namespace

TEST(AppBinaryTest, FreshUserStartsOnceWithFoldersLogAndRegistry)
{
    if (!kBinary) GTEST_SKIP() << "program not built in this configuration";
    TempDir dir;
    const std::string home = dir.file("home");
    fs::create_directories(home + "/run");
    // The XDG rules want the runtime folder open to its owner alone, whatever the umask left.
    fs::permissions(home + "/run", fs::perms::owner_all);
    const std::string user = home + "/.config/Pictavo";
    const std::string docs = home + "/Documents/Pictavo";

    const pid_t first = StartPictavo(home, dir.file("first.out"));
    ASSERT_GT(first, 0);
    // An early exit also ends the wait, so a crash does not cost the full minute. ready is true in
    // that case too; the later Running check tells the two apart.
    const bool ready = WaitFor([&] { return HasMeta(user + "/databases.json") || !Running(first); }, 60);
    EXPECT_TRUE(ready);
    // Give the rest of start-up time to finish (or fail) before looking.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(Running(first)) << ReadFile(dir.file("first.out"));

    for (const char* sub : {"image", "audio", "audio-work", "export", "database"})
        EXPECT_TRUE(fs::is_directory(docs + "/" + sub)) << sub;
    EXPECT_TRUE(fs::is_directory(user + "/logs"));
    const std::string log = ReadFile(user + "/logs/app.log");
    EXPECT_TRUE(std::regex_search(
        log, std::regex(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] INFO: Log file created\.\n)")))
        << log;
    const auto registry = nlohmann::json::parse(ReadFile(user + "/databases.json"));
    EXPECT_EQ(registry["_meta"]["database_folder"], docs + "/database");
    EXPECT_EQ(registry["_meta"]["version"], 1);

    // A second start shows its message (also written to stderr) and never gets further.
    const std::string logBefore = ReadFile(user + "/logs/app.log");
    const pid_t second = StartPictavo(home, dir.file("second.out"));
    ASSERT_GT(second, 0);
    const bool told = WaitFor(
        [&] {
            return ReadFile(dir.file("second.out")).find("Pictavo is already running.") != std::string::npos;
        },
        30);
    EXPECT_TRUE(told) << ReadFile(dir.file("second.out"));
    // Its box waits for a click nobody gives; end it the hard way.
    if (Running(second)) kill(second, SIGKILL);
    waitpid(second, nullptr, 0);

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(Running(first));
    const std::string logAfter = ReadFile(user + "/logs/app.log");
    // The first instance may have added lines meanwhile, so just the old part is compared. A log
    // that was emptied or rewritten fails here.
    EXPECT_EQ(logAfter.substr(0, logBefore.size()), logBefore);
    // The search starts behind the old text, which holds the first start's own creation line.
    EXPECT_EQ(logAfter.find("Log file created.", logBefore.size()), std::string::npos);
    Stop(first);
}

namespace {

/// The program's main window on the display, found by its title; 0 while there is none.
Window FindMainWindow(Display* display, Window under)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            // A prefix test: whatever version follows the "v" is accepted.
            if (std::string(name).rfind("Pictavo v", 0) == 0) found = children[i];
            XFree(name);
        }
        if (!found) found = FindMainWindow(display, children[i]);
    }
    if (children) XFree(children);
    return found;
}

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowGeometry& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// The attributes give a position relative to the parent, which may be a frame, so the window's
// origin is translated to root coordinates instead. Width and height leave out any frame.
WindowGeometry GeometryOf(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    WindowGeometry g;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &g.x, &g.y, &child);
    g.width = attributes.width;
    g.height = attributes.height;
    return g;
}

/// Asks the window to close, as the window manager does when the user clicks its close box.
void AskToClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // Xlib takes format 32 data as longs, even where a long has 64 bits.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // The waiting that follows in the test makes no X call, so without the flush the event could
    // stay in Xlib's buffer.
    XFlush(display);
}

// Picks out the lines that carry a GTK or GLib warning mark; a last line without a newline counts
// too.
std::vector<std::string> ToolkitComplaints(const std::string& output)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.find("Gtk-CRITICAL") != std::string::npos || line.find("Gtk-WARNING") != std::string::npos ||
            line.find("GLib-CRITICAL") != std::string::npos || line.find("GLib-GObject-CRITICAL") != std::string::npos)
            lines.push_back(line);
        // Without this stop, npos + 1 would wrap to 0 and the loop would start over for ever.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

} // namespace

// What the user meets on a terminal: a start and a close of the real program, at the default
// font and at the largest the Settings offer, print no toolkit complaint, and the window
// opens inside the screen.
TEST(AppBinaryTest, StartAndCloseLeaveTheTerminalQuietAtEveryFontSize)
{
    if (!kBinary) GTEST_SKIP() << "program not built in this configuration";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // 0 means that no settings file is written, so the program picks its own default font size.
    for (const int size : {0, kLargestFontSize}) {
        TempDir dir;
        const std::string home = dir.file("home");
        fs::create_directories(home + "/run");
        fs::permissions(home + "/run", fs::perms::owner_all);
        const std::string user = home + "/.config/Pictavo";
        if (size > 0) {
            fs::create_directories(user);
            pictavo_test::WriteFile(user + "/settings.json",
                                    R"({"font": "Arial", "fontSize": )" + std::to_string(size) + "}");
        }
        const std::string out = dir.file("out.txt");
        const pid_t pid = StartPictavo(home, out);
        ASSERT_GT(pid, 0);
        Window window = 0;
        // The lambda stores the handle as it tests it, so window is set once the wait succeeds.
        ASSERT_TRUE(WaitFor([&] { return (window = FindMainWindow(display, DefaultRootWindow(display))) != 0; }, 60))
            << ReadFile(out);
        // The pages not shown are built once the window is idle; the audio device is looked
        // for among their last parts. Then the window settles at its size.
        ASSERT_TRUE(WaitFor([&] { return ReadFile(user + "/logs/app.log").find("audio output device") != std::string::npos; }, 60));
        WindowGeometry before = GeometryOf(display, window);
        int steady = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                const WindowGeometry now = GeometryOf(display, window);
                // A change sets the count back to 0; ten equal readings in a row at 100 ms apart
                // mean about one second without movement.
                steady = now == before ? steady + 1 : 0;
                before = now;
                return steady >= 10;
            },
            30));
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        EXPECT_GE(before.x, 0) << size;
        EXPECT_GE(before.y, 0) << size;
        EXPECT_LE(before.x + before.width, screenWidth) << size;
        EXPECT_LE(before.y + before.height, screenHeight) << size;

        AskToClose(display, window);
        EXPECT_TRUE(WaitFor([&] { return !Running(pid); }, 30)) << "the program did not close";
        // Does nothing after a normal close; otherwise it ends the program, so that it does not
        // outlive its temporary folder.
        Stop(pid);
        // Read after the program has ended, so complaints printed while closing are included. One
        // failure is reported per line, and the loop goes on to the next size.
        for (const std::string& line : ToolkitComplaints(ReadFile(out)))
            ADD_FAILURE() << "font " << size << ": " << line;
    }
    XCloseDisplay(display);
}
