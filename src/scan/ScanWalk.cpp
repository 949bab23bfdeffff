/*
 * Walks a folder tree with an explicit stack of open directory listings instead of recursion. run
 * lists the folder on top of the stack and hands each entry to visit, which reports files and
 * skips to the handlers and calls enter for real folders; enter pushes a new listing, so a
 * subfolder's contents come before the rest of its parent. A set of folder identities shared by
 * the whole walk keeps a folder from being listed twice.
 */
#include "scan/ScanWalk.h"

#include "scan/ScanQueue.h"

#include <sys/stat.h>

#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* SkipText(ScanWalkSkip why)
{
    switch (why) {
    case ScanWalkSkip::UnreadableFolder: return "unreadable folder";
    case ScanWalkSkip::FolderLink: return "link to a folder (links to folders are not followed)";
    case ScanWalkSkip::BrokenLink: return "link that cannot be followed";
    case ScanWalkSkip::RepeatedFolder: return "folder already walked";
    case ScanWalkSkip::UnreadableEntry: return "unreadable entry";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "entry";
}

class Walk {
public:
    explicit Walk(const ScanWalkHandlers& handlers) : h_(handlers) {}

    bool run(const fs::path& root)
    {
        std::error_code ec;
        // Only the root's failure to open is thrown; below the root, visit reports the same
        // failure as a skip and the walk goes on.
        if (!enter(root, ec)) {
            if (ec) throw fs::filesystem_error("cannot open folder", root, ec);
            return true;
        }
        while (!open_.empty()) {
            fs::directory_iterator& it = open_.back().second;
            // A default-constructed directory_iterator is the end marker, so this folder is
            // exhausted and its parent's listing continues where it stopped.
            if (it == fs::directory_iterator()) {
                open_.pop_back();
                continue;
            }
            // Copy the entry and advance before visiting: visit may push onto open_, which can
            // move its elements and leave the reference it dangling.
            const fs::directory_entry entry = *it;
            it.increment(ec);
            if (ec) {
                // The listing broke off: what it gave stays, the rest of the folder is named.
                skip(open_.back().first, ScanWalkSkip::UnreadableFolder, ec.message());
                open_.pop_back();
                // The entry copied before the failed step is still valid and is visited below,
                // although its folder has already left the stack.
                ec.clear();
            }
            if (h_.beforeEntry && !h_.beforeEntry()) return false;
            visit(entry);
        }
        return true;
    }

private:
    void skip(const fs::path& path, ScanWalkSkip why, const std::string& reason) const
    {
        if (h_.skipped) h_.skipped(path, why, reason);
    }

    /// Opens a folder for listing; false (ec set) when it cannot be opened, false (ec clear)
    /// when it was walked already.
    bool enter(const fs::path& folder, std::error_code& ec)
    {
        ec.clear();
        struct stat st {};
        // Device and inode together identify a folder, since inode numbers repeat across devices.
        // If stat fails nothing is recorded, and opening the folder below supplies the error.
        if (::stat(folder.c_str(), &st) == 0 &&
            !seen_
                 .insert(std::make_pair(static_cast<unsigned long long>(st.st_dev),
                                        static_cast<unsigned long long>(st.st_ino)))
                 .second)
            return false;
        fs::directory_iterator it(folder, ec);
        if (ec) return false;
        open_.emplace_back(folder, std::move(it));
        return true;
    }

    void visit(const fs::directory_entry& entry)
    {
        std::error_code ec;
        // symlink_status looks at the entry itself; following the link here would make a linked
        // folder look like a real one and be entered.
        const fs::file_status own = entry.symlink_status(ec);
        if (ec) {
            // The listing may still have said what it is (a folder whose path is too long
            // to open, say).
            std::error_code listed;
            const bool folder = entry.is_directory(listed) && !listed;
            skip(entry.path(), folder ? ScanWalkSkip::UnreadableFolder : ScanWalkSkip::UnreadableEntry,
                 ec.message());
            return;
        }
        if (fs::is_symlink(own)) {
            const fs::file_status target = fs::status(entry.path(), ec);
            if (ec)
                skip(entry.path(), ScanWalkSkip::BrokenLink, ec.message());
            else if (fs::is_directory(target))
                skip(entry.path(), ScanWalkSkip::FolderLink, "not followed");
            else if (fs::is_regular_file(target) && h_.file)
                h_.file(entry);
            // Links end here whatever their target, so a link to a device or socket is passed over
            // without a report.
            return;
        }
        if (fs::is_directory(own)) {
            // Counted only when entered, so a count of folders is a count of what was walked.
            if (enter(entry.path(), ec)) {
                if (h_.folder) h_.folder(entry.path());
            } else if (ec) {
                skip(entry.path(), ScanWalkSkip::UnreadableFolder, ec.message());
            } else {
                skip(entry.path(), ScanWalkSkip::RepeatedFolder, "reached twice");
            }
            return;
        }
        if (fs::is_regular_file(own) && h_.file) h_.file(entry);
    }

    // Held by reference, so the handlers must outlive the walk.
    const ScanWalkHandlers& h_;
    // The folders being listed, root first and deepest last, each with the position its listing
    // has reached.
    std::vector<std::pair<fs::path, fs::directory_iterator>> open_;
    std::set<std::pair<unsigned long long, unsigned long long>> seen_;
};

} // namespace

bool WalkScanTree(const fs::path& root, const ScanWalkHandlers& handlers)
{
    return Walk(handlers).run(root);
}

std::string ScanWalkSkipLine(const std::string& phase, const fs::path& path, ScanWalkSkip why,
                             const std::string& reason)
{
    // Only the path is escaped; phase and reason go in as given.
    return phase + ": skipped " + SkipText(why) + ": " + EscapeInvalidUtf8(path.native()) +
           " | reason=" + reason;
}
