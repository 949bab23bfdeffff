#pragma once
// The path rules of the image scans: which files they take, the texts they store and the
// lower-case keys they compare and resume by. No window and no database here.

#include <cstddef>
#include <filesystem>
#include <string>

/// A path's text as UTF-8; "" when its bytes are not valid UTF-8.
std::string PathToUtf8(const std::filesystem::path& path);
/// The comparison key of a picture: its path relative to the root, "/" separators, ASCII
/// lower case ("" when it cannot be formed; "../" first when outside the root). Resolves
/// both through the file system as far as they exist.
std::string MakeRelativeScanKey(const std::filesystem::path& root, const std::filesystem::path& path);
/// "." and ".." resolved, repeated and trailing "/" dropped, without touching the disk.
std::string LexicallyNormalText(const std::string& path);

/// Makes the keys of many paths under one root with no file-system call per path: the root
/// is canonicalised once and a path that lies lexically under it (or under its canonical
/// form) gives the rest of its text; any other path falls back to MakeRelativeScanKey.
class ScanKeyMaker {
public:
    explicit ScanKeyMaker(const std::filesystem::path& root);
    /// The key of a UTF-8 path text.
    std::string Key(const std::string& utf8Path) const;
    /// The number of paths that needed the file-system fallback (for tests and benches).
    std::size_t FallbackCount() const { return fallbacks_; }

private:
    std::filesystem::path root_;
    std::string normal_;    ///< the root's lexical normal form
    std::string canonical_; ///< the root's canonical form ("" when it cannot be made)
    mutable std::size_t fallbacks_ = 0;
};

/// How an image scan treats a regular file. The counting pass before a scan and the scan's
/// own walk both ask this, so the count the user is shown and the rows stored agree.
enum class ScanFileKind {
    NotPicture,     ///< not ".jpg", ".jpeg" or ".png" (ASCII case ignored)
    Picture,        ///< a picture the scan stores
    UnstorableName, ///< a picture whose path is not valid UTF-8: it can be neither stored as
                    ///< text nor written to scan_queue.json, so the scan leaves it out
};
/// The kind of the file at path (its bytes as the file system gives them).
ScanFileKind ClassifyScanFile(const std::string& path);
