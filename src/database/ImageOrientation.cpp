/*
 * Reads and writes the rotation kept for an image when the caller's path may be spelled
 * differently from the stored one. Both entry points open their own connection, see to the
 * orientation column, turn the path into an ordered list of attempts and let a finder run them
 * until one yields a row. The read returns that row's value as a quarter turn, and the write
 * updates that row by its rowid. The order of the attempts decides which row wins when several
 * would match.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/LoggerUtils.h"
#include "database/DatabaseManager.h"
#include "database/ImageSchema.h"
#include "database/SqliteUtil.h"

using dbutil::Connection;
using dbutil::Statement;

namespace {

std::string backslashed(std::string s)
{
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

/// One lookup attempt: which statement and its text arguments.
struct Attempt {
    int variant;      // index into the finder statements
    std::string a, b; // bound texts (b unused by the path variants)
};

// These values index kVariantNames, the SQL array and stmts_, so all of them must keep the same
// order. kBySuffix has to stay last of the real variants, because the logging test compares
// against it.
enum Variant { kExact, kNoCase, kByFolderName, kByFolderNameNoCase, kBySuffix, kVariantCount };

const char* kVariantNames[kVariantCount] = {"sqlExact", "sqlNoCase", "sqlByFolderName",
                                            "sqlByFolderNameNoCase", "sqlBySuffix"};

/// The attempts in their fixed order: path column, then folder and name, then suffix with name.
std::vector<Attempt> buildAttempts(const std::string& path, const std::string& source)
{
    const std::string N = toGenericPath(path);
    const std::string Nb = backslashed(N);
    std::string A = N;
    // Only a relative path is joined to the source folder. With source "/pics" and path "a/b.jpg",
    // A becomes "/pics/a/b.jpg" and R comes back as "a/b.jpg".
    if (!isAbsolutePathText(N) && !source.empty()) A = toGenericPath(source + "/" + N);
    const std::string Ab = A.empty() ? std::string() : backslashed(A);
    const std::string R = relativePathUnder(source, A);
    const std::string Rb = R.empty() ? std::string() : backslashed(R);
    const auto fl = splitFolderFilename(N);
    const std::string& F = fl.first;
    const std::string& L = fl.second;

    std::vector<Attempt> out;
    std::vector<std::string> phase1;
    // Skipping empty and repeated texts keeps the first, higher-ranked position and avoids running
    // the same query twice, as when a path has no separator and N equals Nb.
    auto addUnique = [](std::vector<std::string>& v, const std::string& s) {
        if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
    };
    addUnique(phase1, N);
    addUnique(phase1, Nb);
    addUnique(phase1, R);
    addUnique(phase1, Rb);
    // Both case forms of one candidate run before the next candidate, so a case-insensitive hit on
    // N wins over an exact hit on R.
    for (const auto& c : phase1) {
        out.push_back({kExact, c, {}});
        out.push_back({kNoCase, c, {}});
    }
    if (!F.empty() && !L.empty()) {
        out.push_back({kByFolderName, F, L});
        out.push_back({kByFolderNameNoCase, F, L});
    }
    // The file name is bound beside the pattern because "%b.jpg" alone would also fit a stored
    // "ab.jpg".
    if (!L.empty()) {
        std::vector<std::string> phase3;
        addUnique(phase3, R);
        addUnique(phase3, Rb);
        addUnique(phase3, A);
        addUnique(phase3, Ab);
        addUnique(phase3, N);
        addUnique(phase3, Nb);
        // The candidate is matched literally: % and _ in a file name are not wildcards.
        for (const auto& c : phase3) out.push_back({kBySuffix, "%" + escapeLikePattern(c), L});
    }
    return out;
}

/// Finds the one row a path names, in the attempt order; both read and write use it so that a
/// rotation is stored on exactly the row it is later read from.
class RowFinder {
public:
    RowFinder(sqlite3* db, const std::string& col, const char* who)
    {
        const std::string sel = "SELECT rowid, orientation FROM images WHERE ";
        // Several rows may match one attempt; the lowest rowid is taken so that repeated lookups
        // agree.
        const std::string tail = " ORDER BY rowid LIMIT 1";
        const std::string sql[kVariantCount] = {
            sel + col + "=?1" + tail, sel + "LOWER(" + col + ")=LOWER(?1)" + tail,
            sel + "folder=?1 AND filename=?2" + tail,
            sel + "LOWER(folder)=LOWER(?1) AND LOWER(filename)=LOWER(?2)" + tail,
            sel + "LOWER(" + col + ") LIKE LOWER(?1) ESCAPE '!' AND LOWER(filename)=LOWER(?2)" + tail};
        for (int i = 0; i < kVariantCount; ++i) {
            // A statement that fails to prepare is left out of the search and does not stop the
            // others. The failure is logged only when who is given, and not for the suffix
            // variant.
            if (!stmts_[i].prepare(db, sql[i].c_str()) && who && i < kBySuffix)
                LoggerUtils::LogError(std::string(who) + ": prepare " + kVariantNames[i] +
                                      " failed: " + sqlite3_errmsg(db));
        }
    }
    /// True with the row id and stored value of the first matching attempt.
    bool find(const std::vector<Attempt>& attempts, sqlite3_int64& rowid, int& stored)
    {
        for (const auto& at : attempts) {
            Statement& st = stmts_[at.variant];
            if (!st.ok()) continue;
            // SQLite refuses new bindings on a statement that has been stepped and not reset, and
            // one statement serves several attempts.
            st.reset();
            st.bind(1, at.a);
            if (at.variant != kExact && at.variant != kNoCase) st.bind(2, at.b);
            if (st.stepRow()) {
                rowid = st.int64(0);
                stored = st.integer(1);
                // The columns are read before this reset, which ends the read so that none is open
                // when the caller updates the row.
                st.reset();
                return true;
            }
        }
        return false;
    }

private:
    Statement stmts_[kVariantCount];
};

} // namespace

int DatabaseManager::getImageOrientation(const std::string& path)
{
    if (path.empty()) return 0;
    Connection db;
    if (!db.open(getImageDbPath())) return 0;
    // The result can be ignored here: without the column the finder's statements do not prepare,
    // nothing is found and 0 is returned.
    imageschema::ensureOrientationColumn(db.get());
    const std::string col = imageschema::detectPathColumn(db.get());
    const auto attempts = buildAttempts(path, sourceFolderOf(activeDbName));
    RowFinder finder(db.get(), col, nullptr);
    sqlite3_int64 rowid = 0;
    int stored = 0;
    if (finder.find(attempts, rowid, stored)) return normalizeOrientation(stored);
    LoggerUtils::LogWarning("getImageOrientation: no match found; returning default 0");
    return 0;
}

bool DatabaseManager::setImageOrientation(const std::string& path, int degrees)
{
    if (path.empty()) return false;
    // The angle is brought to a quarter turn before it is stored, so -90 is written as 270.
    degrees = normalizeOrientation(degrees);
    Connection db;
    if (!db.open(getImageDbPath())) return false;
    if (!imageschema::ensureOrientationColumn(db.get())) return false;
    const std::string col = imageschema::detectPathColumn(db.get());
    const auto attempts = buildAttempts(path, sourceFolderOf(activeDbName));
    bool changed = false;
    {
        RowFinder finder(db.get(), col, "setImageOrientation");
        sqlite3_int64 rowid = 0;
        int stored = 0;
        if (finder.find(attempts, rowid, stored)) {
            Statement up(db.get(), "UPDATE images SET orientation=?1 WHERE rowid=?2;");
            if (up.ok()) {
                up.bind(1, degrees);
                up.bind(2, static_cast<std::int64_t>(rowid));
                // SQLite counts a row the UPDATE reached even when its value stays the same, so
                // setting the current rotation again still returns true.
                changed = up.stepDone() && sqlite3_changes(db.get()) > 0;
            }
        }
    }
    if (!changed) LoggerUtils::LogWarning("setImageOrientation: no rows matched any variant; update failed");
    return changed;
}
