#pragma once
// Shared by the fuzz targets: a private home folder, a property check that stops the
// run, and small helpers for files inside the private folder.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzsupport {

/// The run's private folder (set up by UsePrivateHome).
inline std::string& Root()
{
    static std::string root;
    return root;
}

/// Points HOME and the XDG folders at a fresh temporary folder and makes it the working
/// folder, so nothing a target writes reaches the user's own files or the repository.
inline void UsePrivateHome()
{
    char pattern[] = "/tmp/pictavo-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    Root() = made;
    const std::string home = Root() + "/home";
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/.local/share");
    std::filesystem::create_directories(home + "/.cache");
    std::filesystem::create_directories(home + "/Documents");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    if (chdir(Root().c_str()) != 0) std::abort();
}

/// Reports a broken property and aborts, which libFuzzer records as a crash.
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "broken property: %s\n", what);
    std::abort();
}

inline void Check(bool ok, const char* what)
{
    if (!ok) Fail(what);
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("could not write the input file");
}

inline bool ReadBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace fuzzsupport
