#pragma once
// One number per database file that says whether what a reader holds from it is current.
// The data layer raises it after every commit that wrote to the file, when it deletes the
// file, and for every file when it switches to another database folder (the files there were
// written by nobody it watched). A reader takes the number before it reads and keeps what it
// read while the number stays. Raised only after the commit, so a reader can at worst read
// once more, never keep what a commit has changed.
#include <cstdint>
#include <string>
#include <utility>

namespace dbutil {

/// The revision of the store at path now (any spelling of the same file gives the same).
std::uint64_t StoreRevision(const std::string& path);
/// After a commit to, or a deletion of, the store at path: the data layer only.
void RaiseStoreRevision(const std::string& path);
/// After the data layer switched folders: every store's revision moves.
void RaiseEveryStoreRevision();

/// Held while the data layer removes a store's file: raises its revision when the removal is
/// over, whether the file went, stayed or went half way.
class StoreRemoval {
public:
    explicit StoreRemoval(std::string path) : path_(std::move(path)) {}
    ~StoreRemoval() { RaiseStoreRevision(path_); }
    StoreRemoval(const StoreRemoval&) = delete;
    StoreRemoval& operator=(const StoreRemoval&) = delete;

private:
    std::string path_;
};

} // namespace dbutil
