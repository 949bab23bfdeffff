/*
 * Renames song files whose names hold '&' and keeps their library rows in step.
 * PlanAudioFilenameFixes proposes the names; RunAudioFilenameFixes checks all of them, journals
 * the accepted ones, then moves each file and updates its row, trying to move the file back when
 * the row cannot follow. The journal is what one run leaves for the next: RecoverAudioRenames
 * reads it and judges each entry by which of its two paths exists. Entries whose rows could not be
 * updated stay in the journal, and a later pass carries them along beside its own.
 */
#include "audio/AudioFilenameFix.h"

#include "core/AppFolders.h"
#include "core/AtomicFile.h"
#include "core/FileMoves.h"
#include "core/LoggerUtils.h"
#include "core/WorkFolderGuard.h"
#include "database/DatabaseManager.h"
#include "scan/AudioScan.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace fs = std::filesystem;

// Works byte by byte, which suits UTF-8 because '&' cannot occur inside a multi-byte character.
// "Rock & Roll.mp3" becomes "Rock and Roll.mp3"; the 8 spare bytes cover four replacements, as
// each adds two.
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

namespace {

// Returns false when the text cannot be built or written. The strict handler makes dump throw on a
// path that is not valid UTF-8, before the file is touched; a replaced character would make the
// journal name a file that does not exist.
bool WriteJournal(const std::string& path, const std::vector<AudioRenameJournalEntry>& entries)
{
    nlohmann::json renames = nlohmann::json::array();
    for (const auto& e : entries)
        renames.push_back({{"id", e.trackId}, {"from", e.oldPath}, {"to", e.newPath}});
    const nlohmann::json doc = {{"renames", renames}, {"version", 1}};
    try {
        return WriteFileAtomically(path, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::strict));
    } catch (const std::exception&) {
        return false;
    }
}

// A file that is already gone is no error for fs::remove, so this returns true for it as well.
bool RemoveJournal(const std::string& path)
{
    std::error_code ec;
    fs::remove(fs::u8path(path), ec);
    if (ec) LoggerUtils::LogWarning("The audio rename journal could not be removed: " + ec.message());
    return !ec;
}

/// A song id as the journal writes it: a whole number an int holds. Anything else (2.5,
/// 1e300, 5000000000) would name some other song, or none, so the journal is unreadable.
int JournalTrackId(const nlohmann::json& id)
{
    // The JSON library also reports unsigned numbers as integers, so the unsigned kind is asked
    // first; parsed numbers without a minus sign are of that kind. 5000000000 is above the int
    // limit of 2147483647 and falls through to the throw.
    if (id.is_number_unsigned()) {
        const auto value = id.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(value);
    } else if (id.is_number_integer()) {
        const auto value = id.get<std::int64_t>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
    }
    // ParseAudioRenameJournal catches this and rejects the whole journal.
    throw std::out_of_range("not a song id");
}

/// The title a scan gives a song file of this path.
std::string ScanTitleOf(const std::string& path)
{
    return AudioSongFieldsFor(path).title;
}

} // namespace

std::string AudioRenameJournalPath()
{
    return GetAppDataFolder() + "/audio_renames.journal.json";
}

std::vector<AudioRenameJournalEntry> ReadAudioRenameJournal(const std::string& path, bool* unreadable)
{
    if (unreadable) *unreadable = false;
    std::error_code ec;
    if (!fs::is_regular_file(fs::u8path(path), ec)) return {};
    // A journal that is there but cannot be opened reads as damaged: it is kept, not lost.
    std::string text;
    try {
        ReadWholeFile(path, text);
    } catch (const std::exception&) {
        // Empty text is not valid JSON, so the parse below fails and sets unreadable, which sets
        // this case apart from a missing file.
        text.clear();
    }
    return ParseAudioRenameJournal(text, unreadable);
}

std::vector<AudioRenameJournalEntry> ParseAudioRenameJournal(const std::string& text, bool* unreadable)
{
    if (unreadable) *unreadable = false;
    std::vector<AudioRenameJournalEntry> entries;
    try {
        const nlohmann::json doc = nlohmann::json::parse(text);
        // A missing key or a value of the wrong type throws, just as broken JSON does, so all
        // kinds of damage end in the handler below.
        for (const auto& r : doc.at("renames"))
            entries.push_back(
                {JournalTrackId(r.at("id")), r.at("from").get<std::string>(), r.at("to").get<std::string>()});
    } catch (const std::exception&) {
        // Entries read before the damaged one are dropped too, so callers get the whole journal or
        // nothing.
        entries.clear();
        if (unreadable) *unreadable = true;
    }
    return entries;
}

// Works in three stages: check every item, write the journal, then move files and update rows.
// Each item ends in exactly one of renamed, skipped, collisions or failed, so those four counts
// add up to total.
AudioFilenameFixSummary RunAudioFilenameFixes(const std::vector<AudioFilenameFixItem>& items,
                                              const std::string& musicRoot, DatabaseManager* db,
                                              const std::string& journalPath,
                                              const AudioRenameStep& afterFileRenamed)
{
    AudioFilenameFixSummary summary;
    summary.total = items.size();
    // If the music folder resolves to an empty text, liesBelowRoot is false for every file and
    // nothing is renamed.
    const std::string root = ResolvedFolderPath(musicRoot);
    // Strictly below the music folder, after resolving links, "." and "..".
    auto liesBelowRoot = [&](const fs::path& file) {
        const std::string resolved = ResolvedFolderPath(file.u8string());
        return !root.empty() && !resolved.empty() && resolved != root && IsSameOrInside(resolved, root);
    };

    // Every check first, so the journal lists exactly the renames about to be tried.
    struct Planned {
        // Points into the caller's items, which stay unchanged and alive for the whole pass.
        const AudioFilenameFixItem* item;
        fs::path src, dst;
    };
    std::vector<Planned> planned;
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
        const fs::path dst = (src.parent_path() / fs::u8path(item.newName)).lexically_normal();
        // An error while looking counts as taken, since it is then unknown whether the name is
        // free. Two items may still share one new name: "a&and.mp3" and "aand&.mp3" both become
        // "aandand.mp3" and both pass here, and the second meets the first one's file when it is
        // moved.
        if (fs::exists(dst, ec) || ec) {
            ++summary.collisions;
            continue;
        }
        planned.push_back({&item, src, dst});
    }
    // Leaves before the journal is touched, so entries from an earlier pass remain as they are.
    if (planned.empty()) return summary;

    const bool journalled = !journalPath.empty();
    // Entries an earlier recovery could not settle stay in the journal beside this pass's.
    const std::vector<AudioRenameJournalEntry> earlier =
        journalled ? ReadAudioRenameJournal(journalPath) : std::vector<AudioRenameJournalEntry>{};
    if (journalled) {
        std::vector<AudioRenameJournalEntry> entries = earlier;
        for (const Planned& p : planned)
            entries.push_back({p.item->trackId, p.src.u8string(), p.dst.u8string()});
        // Without its journal a pass cut short could leave a renamed file behind a row
        // that still names the old one: nothing is renamed.
        if (!WriteJournal(journalPath, entries)) {
            LoggerUtils::LogError("Fix Audio Filenames: the rename journal could not be written: " +
                                  journalPath);
            summary.failed += planned.size();
            return summary;
        }
    }

    for (const Planned& p : planned) {
        const AudioFilenameFixItem& item = *p.item;
        std::error_code ec;
        std::string why;
        // Never over a file that appeared since the checks.
        if (!MoveFileWithFallback(p.src.u8string(), p.dst.u8string(), why)) {
            // Both files present means the new name was taken after the checks; anything else is a
            // failed move.
            ++(fs::exists(p.src, ec) && fs::exists(p.dst, ec) ? summary.collisions : summary.failed);
            continue;
        }
        // From here until the row is updated the file has its new name while the row names the old
        // one; this is the gap the journal covers.
        if (afterFileRenamed) afterFileRenamed(item, p.dst.u8string());
        // Without a database there is no row to follow, so the move alone counts as success.
        bool rowFollowed = db == nullptr;
        if (db) {
            try {
                rowFollowed = db->renameAudioFile(item.trackId, p.dst.u8string(), item.newName,
                                                  ScanTitleOf(p.dst.u8string()));
            } catch (...) {
                // An exception is handled like a refused update, so the file is moved back instead
                // of the pass ending halfway.
                rowFollowed = false;
            }
        }
        if (!rowFollowed) {
            // The library could not follow: put the file back so the song is not lost to it.
            if (!MoveFileWithFallback(p.dst.u8string(), p.src.u8string(), why))
                LoggerUtils::LogError("Fix Audio Filenames: could not put back " + p.dst.u8string() + ": " +
                                      why);
            ++summary.failed;
            continue;
        }
        ++summary.renamed;
    }
    // This pass's own entries are dropped here. Earlier ones are written back, and the file is
    // removed when there were none.
    if (journalled) {
        if (earlier.empty())
            RemoveJournal(journalPath);
        else if (!WriteJournal(journalPath, earlier))
            LoggerUtils::LogWarning("The audio rename journal could not be rewritten: " + journalPath);
    }
    return summary;
}

// Acts only when the old path is gone and the new one exists, which is the trace of a finished
// file move. Old path present means the rename did not happen or was undone; neither present
// leaves nothing to point the row at. Running it again is harmless to settled entries, as they are
// no longer in the journal.
AudioRenameRecovery RecoverAudioRenames(const std::string& journalPath, DatabaseManager& db)
{
    AudioRenameRecovery r;
    bool unreadable = false;
    const std::vector<AudioRenameJournalEntry> entries = ReadAudioRenameJournal(journalPath, &unreadable);
    if (unreadable) {
        r.hadJournal = true;
        // The damaged file is set aside instead of deleted, so its contents can still be looked
        // at.
        const std::string aside = KeepCorruptFileAside(journalPath);
        LoggerUtils::LogError("The audio rename journal could not be read" +
                              (aside.empty() ? std::string(": ") + journalPath : "; kept as " + aside));
        return r;
    }
    if (entries.empty()) {
        // An empty list stands for either no journal or a journal without entries; only the second
        // leaves a file to remove.
        std::error_code ec;
        if (fs::exists(fs::u8path(journalPath), ec)) {
            r.hadJournal = true;
            RemoveJournal(journalPath);
        }
        return r;
    }
    r.hadJournal = true;
    std::vector<AudioRenameJournalEntry> left;
    for (const AudioRenameJournalEntry& e : entries) {
        std::error_code oldEc, newEc;
        // An error on the old path counts as there and an error on the new path as not there, so
        // in doubt the row is left alone.
        const bool oldThere = fs::exists(fs::u8path(e.oldPath), oldEc) || oldEc;
        const bool newThere = fs::exists(fs::u8path(e.newPath), newEc) && !newEc;
        if (oldThere || !newThere) {
            ++r.unchanged; // not renamed (or nothing left to point at): the row is right as it is
            continue;
        }
        const std::string newName = fs::u8path(e.newPath).filename().u8string();
        switch (db.settleRenamedAudioFile(e.trackId, e.oldPath, e.newPath, newName, ScanTitleOf(e.newPath))) {
        case DatabaseManager::RenameSettled::Moved:
            ++r.moved;
            LoggerUtils::LogInfo("Finished an interrupted rename: " + e.oldPath + " -> " + e.newPath);
            break;
        // Neither result leaves anything to retry, so the entry is not kept; only Failed puts it
        // into the list written back below.
        case DatabaseManager::RenameSettled::AlreadyThere:
        case DatabaseManager::RenameSettled::NotFound: ++r.unchanged; break;
        case DatabaseManager::RenameSettled::Failed:
            ++r.failed;
            left.push_back(e);
            break;
        }
    }
    if (left.empty())
        RemoveJournal(journalPath);
    else if (!WriteJournal(journalPath, left))
        LoggerUtils::LogWarning("The audio rename journal could not be rewritten: " + journalPath);
    return r;
}

std::string FormatAudioFilenameFixSummary(const AudioFilenameFixSummary& s)
{
    return "Rename complete.\n\nTotal: " + std::to_string(s.total) +
           "\nRenamed: " + std::to_string(s.renamed) + "\nSkipped (no change): " + std::to_string(s.skipped) +
           "\nCollisions (existing name): " + std::to_string(s.collisions) +
           "\nFailed: " + std::to_string(s.failed);
}
