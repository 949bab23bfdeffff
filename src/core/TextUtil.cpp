#include "core/TextUtil.h"

#include <cstdio>
#include <utility>

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text) c = AsciiLower(c);
    return text;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string FormatHms(long long seconds)
{
    if (seconds < 0) seconds = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
    return buf;
}

namespace {

std::string DropTrailingSeparators(std::string path, bool backslashToo)
{
    while (path.size() > 1 && (path.back() == '/' || (backslashToo && path.back() == '\\'))) path.pop_back();
    return path;
}

} // namespace

std::string WithoutTrailingSlashes(std::string path)
{
    return DropTrailingSeparators(std::move(path), false);
}

std::string FolderOwnName(std::string folder, bool backslashEndsToo)
{
    folder = DropTrailingSeparators(std::move(folder), backslashEndsToo);
    if (folder == "/") return std::string();
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

std::string LastPathComponent(const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
