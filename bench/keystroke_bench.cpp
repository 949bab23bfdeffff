// One search keystroke as the user meets it: the program's real window over a 20,000-song
// library, a key pressed through the X server's test extension, and the time until the
// server has the available list drawn again, seen by a second client of the server (the
// damage the window's drawing leaves on the list's part of the screen). The typing is
// "love", deleted again, then "night", deleted again; each step is one keystroke.
// Needs a display with the XTEST and DAMAGE extensions (Xvfb has both).
#include "BenchToolkit.h"
#include "SongLibrary.h"
#include "frame/PictavoBaseFrame.h"
#include "gui/VirtualListBox.h"
#include "support/MainWindowFixture.h"
#include "support/WindowTestKit.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// The X headers last: they define macros (None, Status, Bool) other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace {

using Clock = std::chrono::steady_clock;

/// The keys of the typing, as X key symbols.
const std::vector<KeySym> kKeys = {
    XK_l, XK_o, XK_v, XK_e, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_n,
    XK_i, XK_g, XK_h, XK_t, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace, XK_BackSpace};

/// A second client of the X server: it presses keys and watches the damage on the window.
class ServerWatch {
public:
    ServerWatch(Window window, const wxRect& listOnScreen)
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) return;
        int opcode = 0, event = 0;
        if (!XQueryExtension(display_, "XTEST", &opcode, &event, &error)) return;
        window_ = window;
        damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
        // The list's rectangle in the window's own coordinates, where damage is reported.
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, DefaultRootWindow(display_), window_, listOnScreen.x, listOnScreen.y,
                              &x, &y, &child);
        list_ = wxRect(x, y, listOnScreen.width, listOnScreen.height);
        ok_ = true;
    }
    ~ServerWatch()
    {
        if (damage_) XDamageDestroy(display_, damage_);
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return ok_; }

    /// Drops the damage reported so far.
    void Drain()
    {
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
        }
        XDamageSubtract(display_, damage_, 0, 0);
    }

    void Press(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

    /// True once damage on the list's rectangle has been reported.
    bool ListDrawn()
    {
        bool drawn = false;
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type != damageEvent_ + XDamageNotify) continue;
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
            const wxRect area(d.area.x, d.area.y, d.area.width, d.area.height);
            if (area.Intersects(list_)) drawn = true;
        }
        return drawn;
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
    Damage damage_ = 0;
    int damageEvent_ = 0;
    wxRect list_;
    bool ok_ = false;
};

/// Runs the window's loop for one event, waiting a millisecond at most: the toolkit's own
/// idle handling and frame clock run as sources of that loop, as when the program runs.
void RunLoopOnce(wxEventLoopBase& loop)
{
    loop.DispatchTimeout(1);
}

void BM_SearchKeystrokeThroughTheXServer20k(benchmark::State& state)
{
    if (!pictavo_bench::EnsureToolkit("keystroke_bench")) {
        state.SkipWithError("no display");
        return;
    }
    static pictavo_test::TempDir docs;
    pictavo_test::UseSettingsFoldersIn(docs);
    DatabaseManager* db = pictavo_bench::LibraryWithGenres();
    // The window reads its songs from the library made for the bench.
    Settings settings = pictavo_test::SettingsIn(docs);
    settings.databaseFolder = std::filesystem::path(db->getAudioDbPath()).parent_path().string();
    pictavo_test::WriteMainSettings(settings);
    db->setDatabaseFolder(settings.databaseFolder);

    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    PictavoBaseFrame* frame = pictavo_test::OpenMainWindow();
    frame->SetSize(1200, 900);
    frame->Raise();
    for (std::size_t i = 0; i < frame->m_notebook->GetPageCount(); ++i)
        if (frame->m_notebook->GetPage(i)->IsDescendant(frame->m_audioSearchText))
            frame->m_notebook->SetSelection(i);
    pictavo_test::PumpFor(300);
    frame->m_audioSearchText->SetFocus();
    pictavo_test::PumpFor(300);
    if (frame->m_availableAudioList->GetCount() < static_cast<unsigned>(pictavo_bench::kSongs)) {
        state.SkipWithError("the songs did not load");
        pictavo_test::DisposeWindow(frame);
        return;
    }

    GtkWidget* top = static_cast<GtkWidget*>(frame->GetHandle());
    ServerWatch watch(gdk_x11_window_get_xid(gtk_widget_get_window(top)),
                      frame->m_availableAudioList->GetScreenRect());
    if (!watch.ok()) {
        state.SkipWithError("no XTEST or DAMAGE extension");
        pictavo_test::DisposeWindow(frame);
        return;
    }

    std::size_t k = 0, missed = 0;
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Whatever the last step left to draw is drawn and dropped: the list has been
        // quiet for 100 ms (a refill is drawn once more when the view next goes idle).
        for (int quiet = 0; quiet < 100;) {
            pictavo_test::PumpFor(10);
            quiet = watch.ListDrawn() ? 0 : quiet + 10;
        }
        watch.Drain();
        state.ResumeTiming();

        const auto start = Clock::now();
        watch.Press(kKeys[k++ % kKeys.size()]);
        bool drawn = false;
        while (!drawn && Clock::now() - start < std::chrono::seconds(2)) {
            RunLoopOnce(loop);
            drawn = watch.ListDrawn();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!drawn) ++missed;
        longest = std::max(longest, ms);
    }
    state.counters["longest_ms"] = longest;
    state.counters["missed"] = static_cast<double>(missed);
    pictavo_test::PumpFor(100);
    if (frame->m_audioSearchText->GetValue() != "")
        state.SkipWithError("the typing did not reach the search box");
    pictavo_test::DisposeWindow(frame);
}
BENCHMARK(BM_SearchKeystrokeThroughTheXServer20k)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(90);

} // namespace
