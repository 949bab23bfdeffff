#pragma once
// Inputs shared by the benchmarks. Header-only: each benchmark is its own program.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace pictavo_bench {

/// The library folder the generated stored paths live under.
inline const std::string kLibraryRoot = "/home/user/Pictures/Library";

/// n sorted picture paths under root, spread over years, events and days the way a
/// large photo library is laid out (20,000 a year, 500 an event, 50 a day).
inline std::vector<std::string> MakeStoredPaths(const std::string& root, std::size_t n)
{
    std::vector<std::string> paths;
    paths.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char rel[96];
        std::snprintf(rel, sizeof rel, "/%04zu/Event %02zu/Day %zu/IMG_%06zu.JPG", 2000 + i / 20000,
                      (i / 500) % 40, (i / 50) % 10, i);
        paths.push_back(root + rel);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace pictavo_bench
