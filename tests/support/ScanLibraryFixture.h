#pragma once
// Set-up shared by the tests that scan into a real image library without a window.
// Header-only, so the support library itself stays free of program code.
#include "core/ScanLog.h"
#include "database/DatabaseManager.h"
#include "scan/ScanQueue.h"
#include "support/TestEnv.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace pictavo_test {

/// Keeps the libraries in dbDir, creates the empty image library name there, and clears
/// the scan queue and scan log an earlier test may have left behind.
inline DatabaseManager* OpenScanLibrary(const TempDir& dbDir, const std::string& name)
{
    DatabaseManager* db = DatabaseManager::getInstance();
    db->setDatabaseFolder(dbDir.path());
    db->initImageDB(name);
    std::error_code ec;
    std::filesystem::remove(ScanQueuePath(), ec);
    ClearScanLog();
    return db;
}

/// A "thumbnail" made of a file's first four bytes: scans store it without decoding anything.
inline std::vector<unsigned char> FirstBytes(const std::string& path, bool)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(4);
    in.read(reinterpret_cast<char*>(bytes.data()), 4);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

} // namespace pictavo_test
