/*
 * Loads libcurl at run time and fills a table of its function pointers. OpenCurlLibrary runs Open
 * once through a static local; Open calls dlopen, then has Resolve look up each symbol by name.
 * The result is all or nothing: either the complete table, or null with a reason. A failure is
 * remembered too, so later calls repeat the same reason without trying again.
 */
#include "update/CurlLibrary.h"

#include <dlfcn.h>

namespace update {

namespace {

/// The name libcurl's run-time package installs it under (the ABI this program was built
/// against).
constexpr const char* kCurlSoname = "libcurl.so.4";

struct Opened {
    CurlLibrary library;
    std::string why; ///< empty when library is complete
};

// Function is deduced from the field passed as out, so the cast gives the exact signature declared
// in CurlLibrary.
template <typename Function>
bool Resolve(void* handle, const char* name, Function& out, std::string& why)
{
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        why = std::string(kCurlSoname) + " has no " + name;
        return false;
    }
    out = reinterpret_cast<Function>(symbol);
    return true;
}

Opened Open()
{
    Opened opened;
    // Kept open for the process: its own threads and handlers may outlive any one check.
    void* handle = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        opened.why =
            std::string("cannot load ") + kCurlSoname + (text ? std::string(": ") + text : std::string());
        return opened;
    }
    CurlLibrary& c = opened.library;
    std::string& why = opened.why;
    // The && chain stops at the first missing symbol, so why names that one.
    const bool complete = Resolve(handle, "curl_global_init", c.globalInit, why) &&
                          Resolve(handle, "curl_global_cleanup", c.globalCleanup, why) &&
                          Resolve(handle, "curl_easy_init", c.easyInit, why) &&
                          Resolve(handle, "curl_easy_setopt", c.easySetopt, why) &&
                          Resolve(handle, "curl_easy_perform", c.easyPerform, why) &&
                          Resolve(handle, "curl_easy_getinfo", c.easyGetinfo, why) &&
                          Resolve(handle, "curl_easy_cleanup", c.easyCleanup, why) &&
                          Resolve(handle, "curl_easy_strerror", c.easyStrerror, why) &&
                          Resolve(handle, "curl_slist_append", c.slistAppend, why) &&
                          Resolve(handle, "curl_slist_free_all", c.slistFreeAll, why);
    // Drops the pointers already found, so a half-filled table never leaves this function.
    if (!complete) opened.library = CurlLibrary{};
    return opened;
}

} // namespace

const CurlLibrary* OpenCurlLibrary(std::string& why)
{
    static const Opened opened = Open();
    why = opened.why;
    return opened.why.empty() ? &opened.library : nullptr;
}

} // namespace update
