/*
 * Brings paths into the common text forms that lookups compare, and angles to quarter turns.
 * Nearly all path functions go through toGenericPath, so texts compared later share one separator
 * and one normal form. Lower-casing is applied last, and only for keys.
 */
#include "database/PathKeys.h"

#include "core/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string slashes(std::string s)
{
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

} // namespace

int normalizeOrientation(int degrees)
{
    // The remainder of a negative number is negative in C++, so a full turn is added: -10 becomes
    // 350 and gives 0. The limits send 45 to 90 and 314 to 270.
    int a = ((degrees % 360) + 360) % 360;
    if (a < 45 || a > 314) return 0;
    if (a <= 134) return 90;
    if (a <= 224) return 180;
    return 270;
}

std::string toGenericPath(const std::string& path)
{
    // Libraries made on Windows store backslashes; both separators count as one here.
    const std::string s = slashes(path);
    try {
        return fs::path(s).lexically_normal().generic_string();
    } catch (...) {
        return s;
    }
}

std::string toGenericSlashPath(const std::string& path)
{
    return toGenericPath(path);
}

std::string lowerExtension(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    const auto dot = name.rfind('.');
    // A dot in first place marks a hidden name, not an extension: ".cache" gives "", while
    // "a.tar.JPG" gives ".jpg".
    if (dot == std::string::npos || dot == 0) return {};
    return AsciiLower(name.substr(dot));
}

bool isAbsolutePathText(const std::string& path)
{
    if (path.empty()) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    return path.size() >= 3 && std::isalpha((unsigned char)path[0]) && path[1] == ':' &&
           (path[2] == '/' || path[2] == '\\');
}

std::string relativePathUnder(const std::string& base, const std::string& path)
{
    if (base.empty() || path.empty()) return {};
    try {
        const std::string p = toGenericPath(path);
        const std::string b = toGenericPath(base);
        std::error_code ec;
        fs::path rel = fs::relative(fs::path(p), fs::path(b), ec);
        if (!ec) {
            std::string r = rel.generic_string();
            // A path equal to base comes back as ".", which is reported as no relative path.
            if (r.empty() || r == ".") return {};
            return r;
        }
        const std::string lp = AsciiLower(p), lb = AsciiLower(b);
        if (lp.compare(0, lb.size(), lb) == 0) {
            std::string r = p.substr(b.size());
            if (!r.empty() && (r[0] == '/' || r[0] == '\\')) r.erase(0, 1);
            return r;
        }
        return {};
    } catch (...) {
        return {};
    }
}

std::pair<std::string, std::string> splitFolderFilename(const std::string& path)
{
    const std::string s = slashes(path);
    const auto cut = s.rfind('/');
    if (cut == std::string::npos) return {std::string(), path};
    std::string name = s.substr(cut + 1);
    // For "/a.jpg" the text before the cut is empty, so the root is named explicitly; otherwise it
    // would look like a path without a folder.
    std::string parent = cut == 0 ? std::string("/") : s.substr(0, cut);
    return {toGenericPath(parent), name};
}

std::string normalizeCachePathKey(const std::string& path)
{
    return AsciiLower(toGenericPath(path));
}

std::string escapeLikePattern(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        // With this, "50%_a" becomes "50!%!_a".
        if (c == '!' || c == '%' || c == '_') out += '!';
        out += c;
    }
    return out;
}
