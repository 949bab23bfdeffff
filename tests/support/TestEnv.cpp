/*
 * Provides throwaway folders, whole-file byte reads and writes, and files locked by the file
 * system's immutable flag. Both kinds of temporary folder come from MakeTempDir. An
 * UndeletableFile placed inside a TempDir must be destroyed first, because remove_all cannot
 * delete it while the flag is set; declaring it after the TempDir gives that order.
 */
#include "support/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pictavo_test {

namespace {
std::string MakeTempDir(const char* prefix)
{
    // mkdtemp replaces the six X characters in place, so tmpl itself ends up holding the created
    // folder's name.
    std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}
} // namespace

void IsolateUserFolders()
{
    // The static keeps the first folder, so a repeated call changes nothing.
    static std::string home;
    if (!home.empty()) return;
    home = MakeTempDir("pictavo-home-");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    std::error_code ec;
    fs::create_directories(home + "/.config", ec);
    fs::create_directories(home + "/Documents", ec);
}

TempDir::TempDir() : path_(MakeTempDir("pictavo-test-")) {}

TempDir::~TempDir()
{
    std::error_code ec;
    // A test may have taken permissions away from the folder, which would stop its content from
    // being removed.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& relative) const
{
    return path_ + "/" + relative;
}

namespace {
bool SetImmutableFlag(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first so that the others survive the change.
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}
} // namespace

UndeletableFile::UndeletableFile(const std::string& path, const std::string& bytes) : path_(path)
{
    WriteFile(path, bytes);
    // The flag comes after the write, since an immutable file cannot be opened for writing.
    ok_ = SetImmutableFlag(path, true);
}

UndeletableFile::~UndeletableFile()
{
    if (ok_) SetImmutableFlag(path_, false);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    const fs::path p = fs::u8path(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace pictavo_test
