#pragma once
// The window manager's ping, sent from outside the program: a second client of the X
// server sends the window _NET_WM_PING every 10 ms, as a window manager does (every
// 100 ms or so) to decide that a window has stopped responding, and times each answer.
// GTK answers a ping in its X event handling on the window's main loop, so the longest
// answer is the longest time a user's input would have waited, seen from the X server.
// Needs an X display; on any other there is nothing to ping and the figure stays 0.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <poll.h>

// The X header last: it defines macros (None, Status, Bool) other headers use as names.
#include <X11/Xlib.h>

namespace pictavo_bench {

class WmPing {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kInterval = std::chrono::milliseconds(10);

    /// The process's one pinging client (its own connection and thread), made when first used.
    static WmPing& Get()
    {
        static WmPing ping;
        return ping;
    }

    /// Starts pinging window (an X window id of this program's top-level windows).
    void Begin(unsigned long window)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!display_ || !window) return;
        target_ = window;
        longestMs_ = 0;
        woken_.notify_all();
    }

    /// Stops pinging; gives the longest answer in milliseconds since Begin, a ping still
    /// unanswered counting for as long as it has waited.
    double End()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!target_) return 0;
        target_ = 0;
        const Clock::time_point now = Clock::now();
        for (const auto& [serial, sent] : outstanding_) Note(now - sent);
        outstanding_.clear();
        return longestMs_;
    }

    ~WmPing()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
            woken_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
        if (display_) XCloseDisplay(display_);
    }
    WmPing(const WmPing&) = delete;
    WmPing& operator=(const WmPing&) = delete;

private:
    WmPing()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(display_, "_NET_WM_PING", False);
        // The answer goes to the root window, to whoever watches its children: a window
        // manager, or this client.
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XFlush(display_);
        thread_ = std::thread([this] { Run(); });
    }

    void Note(Clock::duration waited) { longestMs_ = std::max(longestMs_, std::chrono::duration<double, std::milli>(waited).count()); }

    void Run()
    {
        Clock::time_point nextSend = Clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        while (!quit_) {
            if (!target_) {
                woken_.wait(lock, [this] { return quit_ || target_; });
                nextSend = Clock::now();
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (now >= nextSend) {
                Send(now);
                nextSend += kInterval;
                if (nextSend < now) nextSend = now + kInterval; // never a burst after a pause
            }
            const int waitMs = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(nextSend - Clock::now()).count());
            lock.unlock();
            pollfd p{ConnectionNumber(display_), POLLIN, 0};
            poll(&p, 1, std::max(0, waitMs));
            lock.lock();
            TakeAnswers();
        }
    }

    void Send(Clock::time_point now)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target_;
        e.xclient.message_type = protocols_;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping_);
        e.xclient.data.l[1] = static_cast<long>(++serial_); // a window manager sends its time here
        e.xclient.data.l[2] = static_cast<long>(target_);
        XSendEvent(display_, target_, False, NoEventMask, &e);
        XFlush(display_);
        outstanding_[serial_] = now;
    }

    void TakeAnswers()
    {
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type != ClientMessage || e.xclient.message_type != protocols_ ||
                static_cast<Atom>(e.xclient.data.l[0]) != ping_)
                continue;
            const auto sent = outstanding_.find(static_cast<unsigned long>(e.xclient.data.l[1]));
            if (sent == outstanding_.end()) continue; // sent before the last End
            Note(Clock::now() - sent->second);
            outstanding_.erase(sent);
        }
    }

    Display* display_ = nullptr;
    Atom protocols_ = 0;
    Atom ping_ = 0;
    std::mutex mutex_;
    std::condition_variable woken_;
    std::thread thread_;
    bool quit_ = false;
    unsigned long target_ = 0;
    unsigned long serial_ = 0;
    std::map<unsigned long, Clock::time_point> outstanding_;
    double longestMs_ = 0;
};

} // namespace pictavo_bench
