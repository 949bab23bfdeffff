/*
 * Turns paths into stored texts and comparison keys, and sorts files by whether a scan can store
 * them. ScanKeyMaker normalises the root once, and Key then cuts that prefix off a path as plain
 * text. A path under neither root form goes to MakeRelativeScanKey, which resolves both sides on
 * disk and reports failure as an empty string.
 */
#include "scan/ScanPaths.h"

#include "core/PathHelpers.h"
#include "core/TextUtil.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::string PathToUtf8(const fs::path& path)
{
    const std::string& bytes = path.native();
    return IsValidUtf8(bytes) ? bytes : std::string();
}

std::string LexicallyNormalText(const std::string& path)
{
    if (path.empty()) return std::string();
    const bool absolute = path[0] == '/';
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string seg = path.substr(i, j - i);
        i = j + 1;
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            // A ".." cancels the part before it, is dropped at an absolute root and is kept when a
            // relative path climbs out: "a/../../b" gives "../b", "/a/../../b" gives "/b".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(seg);
            continue;
        }
        parts.push_back(std::move(seg));
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out += '/';
        out += parts[k];
    }
    if (out.empty()) out = ".";
    return out;
}

std::string MakeRelativeScanKey(const fs::path& root, const fs::path& path)
{
    try {
        const fs::path r = fs::path(WithoutTrailingSlashes(root.native())).lexically_normal();
        const fs::path p = path.lexically_normal();
        const fs::path rc = fs::weakly_canonical(r);
        const fs::path pc = fs::weakly_canonical(p);
        const fs::path rel = fs::path(WithoutTrailingSlashes(pc.native()))
                                 .lexically_relative(fs::path(WithoutTrailingSlashes(rc.native())));
        if (rel.empty()) return std::string();
        std::string key = PathToUtf8(rel);
        if (key.empty()) return std::string();
        std::replace(key.begin(), key.end(), '\\', '/');
        return AsciiLower(key);
    } catch (...) {
        return std::string();
    }
}

ScanKeyMaker::ScanKeyMaker(const fs::path& root) : root_(root)
{
    normal_ = LexicallyNormalText(PathToUtf8(root));
    std::error_code ec;
    const fs::path canon = fs::weakly_canonical(fs::path(normal_), ec);
    if (!ec) canonical_ = LexicallyNormalText(PathToUtf8(canon));
}

std::string ScanKeyMaker::Key(const std::string& utf8Path) const
{
    const std::string n = LexicallyNormalText(utf8Path);
    for (const std::string* base : {&normal_, &canonical_}) {
        if (base->empty()) continue;
        if (n == *base) return ".";
        // The prefix must end at a separator. With base "/pics" len is 6, so "/pics/A.JPG" gives
        // "a.jpg", while "/picsold/a.jpg" has 'o' at index 5 and does not match. The base "/"
        // already ends in its separator.
        const std::size_t len = (*base == "/") ? 1 : base->size() + 1;
        if (n.size() > len && n.compare(0, base->size(), *base) == 0 && n[len - 1] == '/') {
            std::string key = n.substr(len);
            std::replace(key.begin(), key.end(), '\\', '/');
            return AsciiLower(key);
        }
    }
    ++fallbacks_;
    return MakeRelativeScanKey(root_, fs::u8path(utf8Path));
}

ScanFileKind ClassifyScanFile(const std::string& path)
{
    // The extension is asked first, so a file that is no picture stays NotPicture even when its
    // name is not valid UTF-8.
    if (!IsImageFile(fs::path(path))) return ScanFileKind::NotPicture;
    return IsValidUtf8(path) ? ScanFileKind::Picture : ScanFileKind::UnstorableName;
}
