/*
 * Turns the registry document into a list of classified entries in one pass, so later questions
 * need no JSON access. FromRegistry fills the list, and Find and Names then work from that
 * classification and from the key order it kept.
 */
#include "core/LibraryDirectory.h"

#include <algorithm>

using nlohmann::json;

bool LibraryEntry::IsLibrary() const
{
    // A "source_folder" that is not text still passes, so a library can have a null Folder().
    return !name.empty() && name[0] != '_' && isObject && hasFilename && source != Source::Missing;
}

const std::string* LibraryEntry::Folder() const
{
    // The pointer refers into this entry, so it must not outlive the entry.
    return isObject && source == Source::Text ? &sourceFolder : nullptr;
}

LibraryDirectory LibraryDirectory::FromRegistry(const json& registry)
{
    LibraryDirectory directory;
    if (!registry.is_object()) return directory;
    directory.entries_.reserve(registry.size());
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        LibraryEntry entry;
        entry.name = it.key();
        const json& value = it.value();
        entry.isObject = value.is_object();
        if (entry.isObject) {
            entry.hasFilename = value.contains("filename");
            const auto source = value.find("source_folder");
            if (source == value.end()) {
                entry.source = LibraryEntry::Source::Missing;
            } else if (source->is_string()) {
                entry.source = LibraryEntry::Source::Text;
                entry.sourceFolder = source->get<std::string>();
            } else {
                entry.source = LibraryEntry::Source::NotText;
            }
        }
        directory.entries_.push_back(std::move(entry));
    }
    return directory;
}

const LibraryEntry* LibraryDirectory::Find(const std::string& name) const
{
    // The document keeps its members sorted by key; the entries follow it.
    const auto it =
        std::lower_bound(entries_.begin(), entries_.end(), name,
                         [](const LibraryEntry& entry, const std::string& key) { return entry.name < key; });
    // lower_bound gives the first name not less than the key: looking up "b" among "a" and "c"
    // lands on "c", so equality must still be checked.
    return it != entries_.end() && it->name == name ? &*it : nullptr;
}

std::vector<std::string> LibraryDirectory::Names() const
{
    std::vector<std::string> names;
    for (const LibraryEntry& entry : entries_)
        if (entry.IsLibrary()) names.push_back(entry.name);
    return names;
}
