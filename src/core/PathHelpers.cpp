/*
 * Answers yes-or-no questions about files and folders, some from the path text alone and some by
 * asking the file system. Folder names are taken as UTF-8 through u8path, whatever the locale.
 */
#include "core/PathHelpers.h"

#include "core/LoggerUtils.h"
#include "scan/ScanQueue.h"
#include "core/TextUtil.h"

#include <filesystem>

namespace fs = std::filesystem;

bool FolderHasFilesWithExtension(const std::string& folder, const std::string& extension)
{
    try {
        const fs::path dir = fs::u8path(folder);
        if (!IsExistingDirectory(folder)) {
            LoggerUtils::LogWarning("Folder does not exist: " + folder);
            return false;
        }
        // Opening or advancing the iterator can throw, for instance on a folder without read
        // access; the catch below turns that into a logged false.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().extension().u8string() == extension) return true;
        }
        return false;
    } catch (const std::exception& e) {
        LoggerUtils::LogError("Error checking files in folder '" + folder + "': " + e.what());
        return false;
    }
}

namespace {
// Works on the text alone: "C:\Music" and "c:/music" give one key, but a trailing slash still
// makes two paths differ.
std::string NormalizedPathKey(std::string s)
{
    for (char& c : s) c = c == '\\' ? '/' : AsciiLower(c);
    return s;
}
} // namespace

bool IsImageFile(const fs::path& path)
{
    const std::string ext = AsciiLower(path.extension().string());
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

bool IsExistingDirectory(const std::string& folder)
{
    // With an error code a failed query gives false instead of throwing.
    std::error_code ec;
    return !folder.empty() && fs::is_directory(fs::u8path(folder), ec); // follows links
}

bool PathsDifferIgnoringCase(const std::string& a, const std::string& b)
{
    return NormalizedPathKey(a) != NormalizedPathKey(b);
}
