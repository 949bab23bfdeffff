/*
 * Builds a stamp from file metadata and the first 28 bytes, without opening a database connection.
 * Each early return leaves valid false, so the caller reloads rather than trusting a partial
 * stamp.
 */
#include "database/FileStamp.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace dbutil {

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    std::error_code ec;
    const std::filesystem::path file(path);
    stamp.size = std::filesystem::file_size(file, ec);
    if (ec) return stamp;
    const auto modified = std::filesystem::last_write_time(file, ec);
    if (ec) return stamp;
    stamp.modifiedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    // The header: "SQLite format 3\0", the write version at 18 (1 rollback journal, 2 WAL)
    // and the big-endian change counter at 24.
    unsigned char header[28] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return stamp;
    if (std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 1) return stamp;
    // Each byte is widened to unsigned 32 bits before shifting, so a high top byte cannot overflow
    // a signed int. Bytes 0, 0, 1, 2 give 258.
    stamp.changeCounter = (std::uint32_t(header[24]) << 24) | (std::uint32_t(header[25]) << 16) |
                          (std::uint32_t(header[26]) << 8) | std::uint32_t(header[27]);
    stamp.valid = true;
    return stamp;
}

} // namespace dbutil
