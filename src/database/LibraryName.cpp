/*
 * Checks a library name byte by byte and stops at the first rule it breaks, handing back that
 * rule's text.
 */
#include "database/LibraryName.h"

#include <cstring>

bool IsValidLibraryName(const std::string& name, std::string* reason)
{
    auto refuse = [reason](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (name.empty()) return refuse("The library name is empty.");
    if (name == "." || name == "..") return refuse("The library name cannot be \".\" or \"..\".");
    // Reading the bytes as unsigned keeps those of UTF-8 letters, 0x80 and above, from comparing
    // as negative and being refused as control characters.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\') return refuse("The library name cannot contain / or \\.");
        if (c < 0x20 || c == 0x7f) return refuse("The library name cannot contain control characters.");
        if (std::strchr(":*?\"<>|", c) != nullptr && c != '\0')
            return refuse("The library name cannot contain any of : * ? \" < > |.");
    }
    if (reason) reason->clear();
    return true;
}
