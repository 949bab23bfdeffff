#pragma once
// The folders start-up hands the settings before the first load, all under one documents
// folder, as a first start lays them out.
#include "core/Settings.h"

#include <string>

namespace pictavo_test {

/// Start-up's values with every folder under docs (docs itself holds the trivia folder).
inline Settings StartFoldersUnder(const std::string& docs)
{
    Settings start;
    start.databaseFolder = docs + "/database";
    start.exportFolder = docs + "/export";
    start.audioSourceFolder = docs + "/audio";
    start.audioDestinationFolder = docs + "/audio-work";
    start.imageDestinationFolder = docs + "/image";
    start.triviaBaseFolder = docs;
    return start;
}

} // namespace pictavo_test
