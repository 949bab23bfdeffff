#pragma once
// libcurl, opened the first time the update check needs it. Only the update check talks
// HTTP, and libcurl brings some two dozen libraries of its own (TLS, Kerberos, LDAP, SSH,
// RTMP...): linked to the program they were all loaded and bound before its first line ran,
// at every start, for a check the user may never ask for.
#include <curl/curl.h>

#include <string>

namespace update {

/// The libcurl functions the update check calls, with libcurl's own signatures.
struct CurlLibrary {
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_global_cleanup) globalCleanup = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
};

/// libcurl, opened once for the process (from any thread) and kept open; nullptr when it
/// cannot be opened or lacks one of the functions, with the reason in why.
const CurlLibrary* OpenCurlLibrary(std::string& why);

} // namespace update
