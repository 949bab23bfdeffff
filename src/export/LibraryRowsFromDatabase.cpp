/*
 * Connects the name lookup to the data layer: one function turns the audio rows into lookup rows,
 * the other gives the database path by which the cache notices a change of library.
 */
#include "database/DatabaseManager.h"
#include "export/LibraryNameLookup.h"

std::vector<LibraryNameRow> LoadLibraryRowsFromDatabase()
{
    DatabaseManager* db = DatabaseManager::getInstance(); // throws without a database folder
    db->initAudioDB();
    std::vector<AudioFileRow> rows = db->getAllAudio();
    std::vector<LibraryNameRow> out;
    out.reserve(rows.size());
    for (auto& r : rows)
        out.push_back(
            {std::move(r.filePath), std::move(r.fileName), std::move(r.artist), std::move(r.title)});
    return out;
}

std::string LibraryRowsStore()
{
    const DatabaseManager* db = DatabaseManager::getInstance();
    return db->getDatabaseFolder().empty() ? std::string() : db->getAudioDbPath();
}
