/*
 * Moves files without replacing a target, sets unreadable ones aside, copies through a temporary
 * name, and plans and words the move of a database folder. A move tries an exclusive rename first
 * and falls back to copy, flush and delete. For databases the order is list, plan, look for
 * clashes, confirm, move; the clash test, the move and the way back share one plan of source and
 * target pairs. A failure there sends the earlier files back, whereas moving a folder tree counts
 * failures and goes on.
 */
#include "core/FileMoves.h"

#include "core/LoggerUtils.h"
#include "core/TextUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string SystemMessage(int err)
{
    return std::error_code(err, std::generic_category()).message();
}

std::string FileNameOf(const std::string& path)
{
    return fs::u8path(path).filename().u8string();
}

// Looks at the entry itself and does not follow links, so a link pointing nowhere still counts as
// taken. An entry whose status cannot be read counts as absent.
bool EntryExists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

/// Renames without replacing an existing target. Returns 0 or the errno of the failure.
int RenameNoReplace(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    // With this flag the kernel tests and renames in one step, so a target created at the last
    // moment is not replaced.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int err = errno;
    // Other errors are real answers, a taken target or a different file system among them, and go
    // straight to the caller.
    if (err != EINVAL && err != ENOSYS) return err;
        // The file system cannot rename exclusively: the existence test before stands in.
#endif
    if (EntryExists(fs::u8path(to))) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

/// Copies from into a new file at to (never an existing one), flushed to disk. Returns 0 or
/// the errno of the failure; a partial target is removed again.
int CopyToNewFile(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    // Only regular files are copied, so a directory that could not be renamed ends here with
    // EISDIR.
    if (!S_ISREG(st.st_mode)) {
        ::close(in);
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    // O_EXCL makes the call fail when the name is taken, even by a dangling link. The mask strips
    // the file type and leaves the permission bits, which the umask may narrow further.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    int err = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (got == 0) break;
        ssize_t done = 0;
        // write may take fewer bytes than offered: with 1000 read and 600 taken, the next round
        // offers the 400 from offset 600.
        while (done < got) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            done += put;
        }
        // The break above leaves the inner loop alone; this one ends the copying.
        if (err) break;
    }
    // The source is removed next: the copy must be on disk first.
    if (!err && ::fsync(out) != 0) err = errno;
    // Closing can be the first call to report a failed write, so its result counts, but an earlier
    // error is the one kept.
    if (::close(out) != 0 && !err) err = errno;
    ::close(in);
    // The target was created by this call, so removing it cannot hit a file that was there before.
    if (err) ::unlink(to.c_str());
    return err;
}

std::uintmax_t SizeOrZero(const std::string& path)
{
    // A file that is missing or cannot be measured adds nothing to the progress totals instead of
    // stopping the move.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(fs::u8path(path), ec);
    return ec ? 0 : size;
}

int Percent(std::uintmax_t bytesDone, std::uintmax_t bytesTotal, std::size_t filesDone, std::size_t files)
{
    // Bytes set the share when there are any, with a cap in case a file grew after it was
    // measured. If every size is zero the file count stands in: 1 of 4 files gives 25.
    if (bytesTotal > 0) return static_cast<int>(std::min<std::uintmax_t>(bytesDone * 100 / bytesTotal, 100));
    return files > 0 ? static_cast<int>(filesDone * 100 / files) : 100;
}

} // namespace

std::string KeepCorruptFileAside(const std::string& path)
{
    // The names tried are path.corrupt, path.corrupt.2, path.corrupt.3 and so on up to
    // .corrupt.999; the rename itself finds out which is free.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".corrupt" + (n == 1 ? std::string() : "." + std::to_string(n));
        const int err = RenameNoReplace(path, aside);
        if (err == 0) return aside;
        // A taken name is the reason to try the next number. Another failure, such as a missing
        // source, would not be cured by a new name.
        if (err != EEXIST && err != ENOTEMPTY) return std::string();
    }
    return std::string();
}

std::string KeepUnreadableFileAside(const std::string& path, const std::string& what)
{
    const std::string aside = KeepCorruptFileAside(path);
    if (aside.empty())
        LoggerUtils::LogError(what + " could not be read and could not be kept aside: " + path);
    else
        LoggerUtils::LogWarning(what + " could not be read; kept as " + aside);
    return aside;
}

bool MoveFileWithFallback(const std::string& from, const std::string& to, std::string& error)
{
    // Folds three outcomes into two: a copy whose original could not be removed counts as not
    // moved, with error telling which case it was.
    return MoveFileReporting(from, to, error) == FileMoveOutcome::Moved;
}

FileMoveOutcome MoveFileReporting(const std::string& from, const std::string& to, std::string& error)
{
    try {
        const fs::path target = fs::u8path(to);
        std::error_code ec;
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec); // failures show below

        // Finds a taken target before anything is attempted; the EEXIST branch below covers one
        // that appears in between.
        if (EntryExists(target)) {
            error = "Target already exists: " + to;
            return FileMoveOutcome::Failed;
        }
        const int renameErr = RenameNoReplace(from, to);
        if (renameErr == 0) return FileMoveOutcome::Moved;
        if (renameErr == EEXIST) {
            error = "Target already exists: " + to;
            return FileMoveOutcome::Failed;
        }
        // Any other rename failure leads here, not just a move across file systems. If the source
        // itself is the trouble, opening it fails and that reason is reported.
        const int copyErr = CopyToNewFile(from, to);
        if (copyErr != 0) {
            error = "Copy failed: " + SystemMessage(copyErr);
            return FileMoveOutcome::Failed;
        }
        // At this point the flushed copy is complete, so a failure leaves two full files, which
        // the separate outcome lets callers tell from a plain failure.
        if (::unlink(from.c_str()) != 0) {
            error = "Failed removing original after copy: " + SystemMessage(errno);
            return FileMoveOutcome::CopiedOriginalKept;
        }
        return FileMoveOutcome::Moved;
    } catch (const std::exception& e) {
        error = e.what();
        return FileMoveOutcome::Failed;
    }
}

namespace {
const std::string kUnfinishedSuffix = ".copying";
}

std::string UnfinishedCopyName(const std::string& name)
{
    // "a.mp3" becomes ".a.mp3.copying", which IsUnfinishedCopyName recognises by its leading dot
    // and its ending.
    return "." + name + kUnfinishedSuffix;
}

bool IsUnfinishedCopyName(const std::string& name)
{
    // The size test demands at least one character between dot and suffix, so ".copying" is no
    // match while ".a.copying" is. It also keeps the subtraction below from wrapping.
    return name.size() > 1 + kUnfinishedSuffix.size() && name.front() == '.' &&
           name.compare(name.size() - kUnfinishedSuffix.size(), kUnfinishedSuffix.size(),
                        kUnfinishedSuffix) == 0;
}

WorkCopyOutcome CopyThroughUnfinishedName(const std::string& from, const std::string& folder,
                                          const std::string& name, std::string& error,
                                          const std::function<bool(const std::string&)>& beforeRename)
{
    const fs::path dir = fs::u8path(folder);
    const fs::path unfinished = dir / fs::u8path(UnfinishedCopyName(name));
    std::error_code ec;
    fs::remove(unfinished, ec); // one an earlier kill left
    fs::copy_file(fs::u8path(from), unfinished, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        // The callback sees the complete copy. When it returns true the copy stays under its
        // unfinished name, and error is not set.
        if (beforeRename && beforeRename(unfinished.u8string())) return WorkCopyOutcome::Stopped;
        // Both names lie in one folder, so this is a plain rename and the final name appears with
        // its full content. A file already holding that name is replaced.
        fs::rename(unfinished, dir / fs::u8path(name), ec);
        if (!ec) return WorkCopyOutcome::Copied;
    }
    error = ec.message();
    std::error_code gone;
    fs::remove(unfinished, gone);
    return WorkCopyOutcome::Failed;
}

bool ListDatabaseFiles(const std::string& folder, std::vector<std::string>& files, std::string& error)
{
    files.clear();
    try {
        const fs::path dir = fs::u8path(folder);
        std::error_code ec;
        const fs::file_status st = fs::status(dir, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            error = ec.message();
            return false;
        }
        // A folder that does not exist holds no databases: the result is an empty list and
        // success.
        if (!fs::exists(st)) return true;
        fs::directory_iterator it(dir, ec), end;
        if (ec) {
            error = ec.message();
            return false;
        }
        for (; it != end; it.increment(ec)) {
            if (ec) break;
            std::error_code kindEc;
            if (!it->is_regular_file(kindEc)) continue; // follows links
            if (AsciiLower(it->path().extension().u8string()) == ".db")
                files.push_back(it->path().u8string());
        }
        // A failed increment turns the iterator into the end one and the loop simply finishes.
        // Without this test a partial list would pass for the whole.
        if (ec) {
            error = ec.message();
            files.clear();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        files.clear();
        return false;
    }
}

std::vector<FileMovePair> BuildDatabaseMovePlan(const std::vector<std::string>& databases,
                                                const std::string& newFolder)
{
    // These are the endings SQLite gives its write-ahead log, shared memory and rollback journal.
    // A log or journal may hold what the database needs to be complete, so they travel with it.
    static const char* const kCompanions[] = {"-wal", "-shm", "-journal"};
    const fs::path dest = fs::u8path(newFolder);
    std::vector<FileMovePair> plan;
    plan.reserve(databases.size());
    for (const std::string& db : databases) {
        // Each database comes before its companions. Moving /a/x.db to /b plans /b/x.db, then
        // /b/x.db-wal if /a/x.db-wal exists.
        plan.push_back({db, (dest / fs::u8path(db).filename()).u8string()});
        for (const char* suffix : kCompanions) {
            const std::string companion = db + suffix;
            std::error_code ec;
            if (fs::is_regular_file(fs::u8path(companion), ec))
                plan.push_back({companion, (dest / fs::u8path(companion).filename()).u8string()});
        }
    }
    return plan;
}

std::vector<std::string> FindMoveClashes(const std::vector<FileMovePair>& plan)
{
    std::vector<std::string> clashes;
    // Uses the same test as the move itself, so a dangling link is reported here too and not first
    // in the middle of a move.
    for (const FileMovePair& pair : plan)
        if (EntryExists(fs::u8path(pair.target))) clashes.push_back(FileNameOf(pair.target));
    return clashes;
}

std::string DatabaseMoveConfirmationText(const std::string& oldFolder, const std::string& newFolder,
                                         const std::vector<std::string>& databases,
                                         const std::vector<std::string>& clashes)
{
    std::string text = "Old Folder:\n" + oldFolder + "\n\nNew Folder:\n" + newFolder + "\n\n";
    if (databases.empty()) {
        text += "No database files found to move.\n\nProceed?";
        return text;
    }
    text += "Database files to move (" + std::to_string(databases.size()) + "):\n";
    // With 11 databases, eight are named and the line below adds "(3 more)"; clashes are listed in
    // full because the user has to deal with each.
    const std::size_t shown = std::min<std::size_t>(databases.size(), 8);
    for (std::size_t i = 0; i < shown; ++i) text += "  - " + FileNameOf(databases[i]) + "\n";
    if (databases.size() > 8) text += "  ... (" + std::to_string(databases.size() - 8) + " more)\n";
    if (clashes.empty()) {
        text += "\nProceed with move?";
        return text;
    }
    // Moving would replace these files: the change is refused instead.
    text += "\nThese files already exist in the new folder:\n";
    for (const std::string& name : clashes) text += "  - " + name + "\n";
    text += "\nNothing was moved. Move or rename those files, or pick another folder.";
    return text;
}

DatabaseMoveOutcome MoveDatabaseFiles(const std::vector<FileMovePair>& plan, const MoveProgress& progress)
{
    DatabaseMoveOutcome outcome;
    std::uintmax_t total = 0;
    // Sizes are added up before the first move, while every source is still in its old place.
    for (const FileMovePair& pair : plan) total += SizeOrZero(pair.source);
    std::uintmax_t moved = 0;
    const std::size_t n = plan.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name = FileNameOf(plan[i].source);
        const std::string count = " (" + std::to_string(i + 1) + "/" + std::to_string(n) + ")";
        // Held at 99 because this file is still to come: if those left are empty, the bytes moved
        // already equal the total and would show 100.
        if (progress) progress(std::min(Percent(moved, total, i, n), 99), "Moving " + name + count + "...");
        std::string error;
        if (!MoveFileWithFallback(plan[i].source, plan[i].target, error)) {
            outcome.failures.push_back(name + " -> " + error);
            // Half a move is worse than none: everything moved so far goes back.
            outcome.stranded = MoveFilesBack(plan, i);
            return outcome;
        }
        // Measured at the target, since the source no longer exists.
        moved += SizeOrZero(plan[i].target);
        if (progress) progress(Percent(moved, total, i + 1, n), "Moved " + name + count);
    }
    outcome.ok = true;
    return outcome;
}

std::vector<std::string> MoveFilesBack(const std::vector<FileMovePair>& plan, std::size_t count)
{
    std::vector<std::string> stranded;
    // Goes back from the last file moved to the first: a count of 3 visits 2, 1 and 0. The test
    // comes before the decrement, so the unsigned index ends the loop at zero.
    for (std::size_t i = std::min(count, plan.size()); i-- > 0;) {
        std::string error;
        // The move back refuses to replace anything as well, so a file that has since taken the
        // old place leaves this one stranded, and the rest are still tried.
        if (!MoveFileWithFallback(plan[i].target, plan[i].source, error))
            stranded.push_back(plan[i].target + " (" + error + ")");
    }
    // Puts the list back into plan order after the backward walk.
    std::reverse(stranded.begin(), stranded.end());
    return stranded;
}

std::string DatabaseMoveFailureText(const DatabaseMoveOutcome& outcome, const std::string& oldFolder)
{
    std::string text = "Some files failed to move:\n";
    for (const std::string& failure : outcome.failures) text += "  - " + failure + "\n";
    if (outcome.stranded.empty()) {
        text += "\nEvery database file is in the old folder:\n" + oldFolder +
                "\nThe database folder was not changed.";
    } else {
        text += "\nThese files could not be moved back and are now here:\n";
        for (const std::string& where : outcome.stranded) text += "  - " + where + "\n";
        text += "\nEvery other database file is in the old folder:\n" + oldFolder +
                "\nThe database folder was not changed.";
    }
    return text;
}

FolderMoveResult MoveFolderContents(const std::string& fromRoot, const std::string& toRoot,
                                    const MoveProgress& progress)
{
    FolderMoveResult result;
    const fs::path from = fs::u8path(fromRoot);
    std::error_code ec;
    // A missing old root means there is nothing to move, so the result comes back as it was made,
    // without a walkError.
    if (!fs::exists(fs::status(from, ec)) || ec) return result;

    // The whole list first: a new root inside the old tree must not be walked into while moving.
    std::vector<fs::path> files;
    fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) {
        result.walkError = ec.message();
        return result;
    }
    // Only files are gathered. Folders at the target are made as each move needs them, and the
    // emptied source folders stay behind.
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code kindEc;
        if (it->is_regular_file(kindEc)) files.push_back(it->path()); // follows links
    }
    // A walk that broke off is noted, yet the files found before that point are still moved.
    if (ec) result.walkError = ec.message();

    const fs::path to = fs::u8path(toRoot);
    const std::size_t n = files.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The walk yields paths below from, so the relative part never leaves the new root.
        fs::path relative = files[i].lexically_relative(from);
        if (relative.empty() || *relative.begin() == "..") relative = files[i].filename();
        // The tree shape is kept: with roots /old and /new, /old/a/b.txt goes to /new/a/b.txt.
        const fs::path target = to / relative;
        std::string error;
        if (MoveFileWithFallback(files[i].u8string(), target.u8string(), error))
            ++result.moved;
        else
            ++result.failed;
        if (progress) {
            // Counts files dealt with, whether moved or failed: three files give 33, 66 and 100. n
            // cannot be zero inside the loop.
            const int percent = static_cast<int>(std::clamp<std::size_t>((i + 1) * 100 / n, 0, 100));
            progress(percent, "Moving " + std::to_string(i + 1) + " of " + std::to_string(n) + "...\n" +
                                  target.u8string());
        }
    }
    return result;
}

std::string TriviaRootOf(const std::string& base)
{
    // No base gives a relative root. Otherwise closing slashes are reduced to one: "/data//" gives
    // "/data/Trivia/", and "/" alone gives "/Trivia/".
    if (base.empty()) return "Trivia/";
    std::string root = base;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root != "/") root += '/';
    return root + "Trivia/";
}

std::string TriviaMoveConfirmationText(const std::string& oldBase, const std::string& newBase)
{
    // Both roots come from TriviaRootOf, so the user confirms the derived folders and not just the
    // bases typed in.
    return "Old Base:\n" + oldBase + "\nOld Trivia Root:\n" + TriviaRootOf(oldBase) + "\n\nNew Base:\n" +
           newBase + "\nNew Trivia Root:\n" + TriviaRootOf(newBase) + "\n\n" +
           "Proceed to move contents of the old Trivia folder to the new location?";
}
