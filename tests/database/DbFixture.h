/*
 * Gives tests a database manager pointed at a throwaway folder, plus raw SQLite helpers that read
 * and write files behind the manager's back. The manager is a shared instance that outlives each
 * test, so setup resets the state it carries over and teardown closes open work and detaches the
 * lookup. Tests prepare or inspect a file through the static helpers, which open their own
 * connection per call and therefore see only what has been committed.
 */
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "support/TestEnv.h"

/// A fresh database folder per test, the data layer pointed at it, and source folders
/// taken from a map instead of databases.json.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp = std::make_unique<pictavo_test::TempDir>();
        db = DatabaseManager::getInstance();
        db->setDatabaseFolder(tmp->path());
        db->activeDbName.clear();
        sources.clear();
        db->setSourceFolderLookup([this](const std::string& name) {
            auto it = sources.find(name);
            return it == sources.end() ? std::string() : it->second;
        });
        // Discards paths left listed by an earlier test, including those its teardown rollback may
        // have added.
        db->takeBulkDiscardedPaths();
    }
    void TearDown() override
    {
        db->rollbackImageBulkInsert();
        // The lookup captures this fixture, so it must be detached before the fixture is
        // destroyed.
        db->setSourceFolderLookup(nullptr);
    }
    std::string folder() const { return tmp->path(); }

public:
    /// Runs SQL on a file directly (to build old schemas or inspect results).
    static void rawExec(const std::string& file, const std::string& sql)
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &h), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err);
        // Copied before sqlite3_free releases the buffer; err stays null on success.
        const std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(h);
        // Checked after closing, so a failed statement does not leave the handle open.
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }
    /// The rows of a query, each row's columns joined with '|'.
    static std::vector<std::string> rawQuery(const std::string& file, const std::string& sql)
    {
        std::vector<std::string> out;
        sqlite3* h = nullptr;
        if (sqlite3_open(file.c_str(), &h) != SQLITE_OK) return out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string row;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    if (i) row += "|";
                    const unsigned char* t = sqlite3_column_text(st, i);
                    // A null column becomes the text NULL, while two zero columns give "0|0".
                    row += t ? reinterpret_cast<const char*>(t) : "NULL";
                }
                out.push_back(row);
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(h);
        return out;
    }

protected:
    std::unique_ptr<pictavo_test::TempDir> tmp;
    DatabaseManager* db = nullptr;
    std::map<std::string, std::string> sources;
};
