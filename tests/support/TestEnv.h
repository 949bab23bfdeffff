#pragma once
#include <string>
#include <vector>

namespace pictavo_test {

/// Points HOME and the XDG folders at a fresh temporary folder for this process.
void IsolateUserFolders();

/// A temporary folder removed with all its content when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    /// path() + "/" + relative
    std::string file(const std::string& relative) const;

private:
    std::string path_;
};

/// Makes a file that nobody can delete, root included, for as long as the object lives (the
/// file system's immutable flag); the tests run as root, where no permission refuses a
/// delete. ok() is false where the flag cannot be set (no such capability): skip then.
class UndeletableFile {
public:
    /// Writes bytes to path (creating its parent folders) and sets the flag.
    UndeletableFile(const std::string& path, const std::string& bytes);
    ~UndeletableFile();
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool ok_ = false;
};

/// Writes bytes to a file, creating its parent folders.
void WriteFile(const std::string& path, const std::string& bytes);
/// Reads a whole file as bytes ("" when missing).
std::string ReadFile(const std::string& path);

/// True when text is well-formed XML whose root element is named root.
bool IsWellFormedXml(const std::string& text, const std::string& root);

} // namespace pictavo_test
