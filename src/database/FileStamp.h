#pragma once
// One committed state of an SQLite file, cheap to take: a load can be kept while the file
// shows the same stamp, instead of being read again. SQLite raises the change counter in a
// file's header with every commit in rollback-journal mode (the audio library's mode); the
// size and the modification time catch a file replaced by another.
#include <cstdint>
#include <string>

namespace dbutil {

struct FileStamp {
    /// False for a file that cannot be read, is no SQLite file, or is in WAL mode (where
    /// commits leave the header alone): such a stamp equals no other.
    bool valid = false;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint32_t changeCounter = 0;

    bool operator==(const FileStamp& o) const
    {
        return valid && o.valid && size == o.size && modifiedNs == o.modifiedNs &&
               changeCounter == o.changeCounter;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

/// The stamp of the SQLite file at path now.
FileStamp StampOf(const std::string& path);

} // namespace dbutil
