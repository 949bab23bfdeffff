#include "core/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// One lock for every state file: two threads must not share a temporary file.
std::mutex g_writeMutex;

bool Fail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

// The rename is only durable once the folder's entry is on disk: without this a power
// cut right after a save could bring back the old name pointing nowhere.
void SyncFolderOf(const fs::path& target)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error,
                         const std::string& tmpSuffix)
{
    std::lock_guard<std::mutex> lock(g_writeMutex);
    const fs::path target = fs::u8path(path);
    const fs::path tmp = fs::u8path(path + tmpSuffix);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);

    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return Fail(error, "cannot open " + tmp.u8string() + ": " + std::strerror(errno));
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int savedErrno = ok ? 0 : errno;
    if (ok && std::fflush(f) != 0) {
        ok = false;
        savedErrno = errno;
    }
    // The data must be on disk before the rename makes it the live file.
    if (ok && ::fsync(fileno(f)) != 0 && errno != EINVAL) {
        ok = false;
        savedErrno = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        return Fail(error, "cannot write " + tmp.u8string() + ": " + std::strerror(savedErrno));
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        const int renameErrno = errno;
        fs::remove(tmp, ec);
        return Fail(error, "cannot rename " + tmp.u8string() + " to " + target.u8string() + ": " +
                               std::strerror(renameErrno));
    }
    SyncFolderOf(target);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    const fs::path file = fs::u8path(path);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}
