#include "audio/AudioFilenameFix.h"

#include "core/WorkFolderGuard.h"
#include "database/DatabaseManager.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string ReplaceAmpersands(const std::string& name)
{
    std::string out;
    out.reserve(name.size() + 8);
    for (char c : name) {
        if (c == '&')
            out += "and";
        else
            out += c;
    }
    return out;
}

std::vector<AudioFilenameFixItem> PlanAudioFilenameFixes(const std::vector<AudioTrack>& library)
{
    std::vector<AudioFilenameFixItem> items;
    for (const AudioTrack& t : library)
        if (!t.fileName.empty() && t.fileName.find('&') != std::string::npos)
            items.push_back({t.id, t.filePath, t.fileName, ReplaceAmpersands(t.fileName)});
    return items;
}

AudioFilenameFixSummary RunAudioFilenameFixes(const std::vector<AudioFilenameFixItem>& items,
                                              const std::string& musicRoot, DatabaseManager* db)
{
    AudioFilenameFixSummary summary;
    summary.total = items.size();
    const std::string root = ResolvedFolderPath(musicRoot);
    // Strictly below the music folder, after resolving links, "." and "..".
    auto liesBelowRoot = [&](const fs::path& file) {
        const std::string resolved = ResolvedFolderPath(file.u8string());
        return !root.empty() && !resolved.empty() && resolved != root && IsSameOrInside(resolved, root);
    };
    for (const AudioFilenameFixItem& item : items) {
        if (item.newName == item.fileName) {
            ++summary.skipped;
            continue;
        }
        const fs::path src = fs::u8path(item.filePath);
        std::error_code ec;
        // A new name must stay a name: never a way into another folder.
        const bool plainName =
            !item.newName.empty() && fs::u8path(item.newName).filename() == fs::u8path(item.newName);
        if (!plainName || !fs::exists(src, ec) || !liesBelowRoot(src)) {
            ++summary.failed;
            continue;
        }
        const fs::path dst = src.parent_path() / fs::u8path(item.newName);
        if (fs::exists(dst, ec) || ec) {
            ++summary.collisions;
            continue;
        }
        fs::rename(src, dst, ec);
        if (ec) {
            ++summary.failed;
            continue;
        }
        bool rowFollowed = db == nullptr;
        if (db) {
            try {
                rowFollowed =
                    db->renameAudioFile(item.trackId, dst.lexically_normal().u8string(), item.newName);
            } catch (...) {
                rowFollowed = false;
            }
        }
        if (!rowFollowed) {
            // The library could not follow: put the file back so the song is not lost to it.
            std::error_code back;
            fs::rename(dst, src, back);
            ++summary.failed;
            continue;
        }
        ++summary.renamed;
    }
    return summary;
}

std::string FormatAudioFilenameFixSummary(const AudioFilenameFixSummary& s)
{
    return "Rename complete.\n\nTotal: " + std::to_string(s.total) +
           "\nRenamed: " + std::to_string(s.renamed) + "\nSkipped (no change): " + std::to_string(s.skipped) +
           "\nCollisions (existing name): " + std::to_string(s.collisions) +
           "\nFailed: " + std::to_string(s.failed);
}
