#pragma once
// What the "Manage Genres" dialog does, apart from the dialog: the list of built-in and
// user genres with its filter, and the add, rename and remove actions against the audio
// library. Each action answers with the status line to show; a failing library (one that
// cannot be opened, say) is reported there and leaves both lists as they were.

#include <string>
#include <vector>

class DatabaseManager;

struct GenreEditorEntry {
    std::string name;
    bool builtIn = false;
};

/// Two names are one genre when they match after trimming and ASCII lower-casing.
bool SameGenreName(const std::string& a, const std::string& b);

/// The built-in genres, then the user's, in their orders.
std::vector<GenreEditorEntry> BuildGenreEntries(const std::vector<std::string>& builtIns,
                                                const std::vector<std::string>& userGenres);
/// The entries whose trimmed lower-cased name contains the trimmed lower-cased text.
std::vector<GenreEditorEntry> FilterGenreEntries(const std::vector<GenreEditorEntry>& entries,
                                                 const std::string& text);
/// A list row: the name, with "  (built-in)" after a built-in one.
std::string GenreEntryRowText(const GenreEditorEntry& entry);

/// The outcome of one action: the status text, and whether anything changed.
struct GenreEditResult {
    std::string status;
    bool changed = false;
};

/// Runs the actions on the audio library (may be null: nothing happens) and on the user
/// list it is lent, which must outlive it.
class GenreEditorActions {
public:
    GenreEditorActions(DatabaseManager* db, const std::vector<std::string>& builtIns,
                       std::vector<std::string>& userGenres);

    /// Whether any genre, built-in or the user's, is the same genre as name.
    bool GenreExists(const std::string& name) const;
    GenreEditResult Add(std::string name);
    GenreEditResult Rename(const std::string& oldName, std::string newName);
    GenreEditResult Remove(const std::string& name);

private:
    /// The stored id of the genre named name (any letter case), or -1.
    int StoredGenreId(const std::string& name) const;
    void EraseUserGenre(const std::string& name);

    DatabaseManager* db_;
    const std::vector<std::string>& builtIns_;
    std::vector<std::string>& userGenres_;
};
