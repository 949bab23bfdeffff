#include "audio/AudioFilenameFix.h"

#include "database/DatabaseManager.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Whether path lies strictly below root, after resolving links, "." and "..".
bool LiesBelow(const fs::path& path, const fs::path& root)
{
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec || r.empty()) return false;
    auto pi = p.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
        if (ri->empty()) continue; // a trailing separator
        if (pi == p.end() || *pi != *ri) return false;
    }
    return pi != p.end();
}

} // namespace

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
    const fs::path root = fs::u8path(musicRoot);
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
        if (!plainName || !fs::exists(src, ec) || !LiesBelow(src, root)) {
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
