#include "core/PathHelpers.h"

#include "core/LoggerUtils.h"
#include "core/ScanQueue.h"
#include "core/Settings.h"

#include <filesystem>

namespace fs = std::filesystem;

bool DatabaseFolderHasFiles(const std::string& extension)
{
    return FolderHasFilesWithExtension(databaseFolder, extension);
}

bool FolderHasFilesWithExtension(const std::string& folder, const std::string& extension)
{
    try {
        const fs::path dir = fs::u8path(folder);
        std::error_code ec;
        if (folder.empty() || !fs::exists(dir, ec) || !fs::is_directory(dir, ec)) {
            LoggerUtils::LogWarning("Folder does not exist: " + folder);
            return false;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().extension().u8string() == extension)
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        LoggerUtils::LogError("Error checking files in folder '" + folder + "': " + e.what());
        return false;
    }
}

namespace {
std::string NormalizedPathKey(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\') c = '/';
    }
    return s;
}
} // namespace

bool PathsDifferIgnoringCase(const std::string& a, const std::string& b)
{
    return NormalizedPathKey(a) != NormalizedPathKey(b);
}

ScanFileKind ClassifyScanFile(const std::string& path)
{
    std::string ext = fs::path(path).extension().native();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext != ".jpg" && ext != ".jpeg" && ext != ".png") return ScanFileKind::NotPicture;
    return IsValidUtf8(path) ? ScanFileKind::Picture : ScanFileKind::UnstorableName;
}
