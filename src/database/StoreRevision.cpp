#include "database/StoreRevision.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace dbutil {

namespace {

// Every raise takes the next number of one counter, so a number is never given twice and a
// revision never goes back. A folder switch lifts the floor under every store at once.
struct Revisions {
    std::mutex lock;
    std::uint64_t last = 0;
    std::uint64_t floor = 0;
    std::unordered_map<std::string, std::uint64_t> byStore;
};

Revisions& All()
{
    static Revisions revisions;
    return revisions;
}

std::string StoreKey(const std::string& path)
{
    const std::filesystem::path file = std::filesystem::u8path(path);
    std::error_code ec;
    // Symbolic links and "." or ".." resolved as far as the path exists; a deleted store keeps
    // the key it had.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, ec);
    return (ec ? file.lexically_normal() : resolved).u8string();
}

} // namespace

std::uint64_t StoreRevision(const std::string& path)
{
    const std::string key = StoreKey(path);
    Revisions& all = All();
    const std::lock_guard<std::mutex> hold(all.lock);
    const auto it = all.byStore.find(key);
    return std::max(all.floor, it == all.byStore.end() ? 0 : it->second);
}

void RaiseStoreRevision(const std::string& path)
{
    const std::string key = StoreKey(path);
    Revisions& all = All();
    const std::lock_guard<std::mutex> hold(all.lock);
    all.byStore[key] = ++all.last;
}

void RaiseEveryStoreRevision()
{
    Revisions& all = All();
    const std::lock_guard<std::mutex> hold(all.lock);
    all.floor = ++all.last;
}

} // namespace dbutil
