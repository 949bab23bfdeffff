#pragma once
// A read-only snapshot of databases.json as the rules need it: one entry per member, saying
// whether the member is an object and whether its "source_folder" is missing, not text or
// text. The document itself stays with its writers (core/DatabaseMap, the library session);
// everyone else asks this snapshot.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

/// One member of databases.json ("_meta" included).
struct LibraryEntry {
    enum class Source { Missing, NotText, Text };

    std::string name;
    bool isObject = false;
    bool hasFilename = false; ///< the object has a "filename" member (of any type)
    Source source = Source::Missing;
    std::string sourceFolder; ///< the "source_folder" text when source is Text, else ""

    /// A library of the registry: a name not starting with "_" whose object has both a
    /// "filename" and a "source_folder" (as IsLibraryEntry decides for the document).
    bool IsLibrary() const;
    /// The picture folder when the entry is an object whose "source_folder" is text.
    const std::string* Folder() const;
};

class LibraryDirectory {
public:
    LibraryDirectory() = default;
    /// Reads every member of registry; a document that is not an object gives no entries.
    static LibraryDirectory FromRegistry(const nlohmann::json& registry);

    /// The member called name (exact spelling); null when there is none.
    const LibraryEntry* Find(const std::string& name) const;
    /// The names of the libraries (LibraryEntry::IsLibrary) in key order.
    std::vector<std::string> Names() const;
    /// Every member in key order.
    const std::vector<LibraryEntry>& Entries() const { return entries_; }

private:
    std::vector<LibraryEntry> entries_; // key order, as the document keeps its members
};
