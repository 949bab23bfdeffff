#pragma once
// What the benchmarks' screen reader (ScreenReaderClient.cpp) tells the benchmark that
// started it, through a small file both map: whether it listens yet, and how much it has
// heard and read. Plain atomics, so the two processes need no lock.
#include <atomic>
#include <cstdint>

namespace pictavo_bench {

struct ReaderCounters {
    /// 1 once every listener is registered with the accessibility registry; 2 when the
    /// reader gave up (no accessibility bus, no registry).
    std::atomic<std::uint32_t> state;
    /// Events the window sent that the reader was told about.
    std::atomic<std::uint64_t> events;
    /// Questions the reader asked the window about them (a name, a role, a text, states).
    std::atomic<std::uint64_t> reads;
};

static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the counters are shared between processes");

} // namespace pictavo_bench
