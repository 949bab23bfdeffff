#pragma once
#include <sqlite3.h>

#include <string>

// Schema helpers of an image-library file, shared by the image operations.
namespace imageschema {

/// "file_path", or "path" for a library made by an older version (also when unreadable).
std::string detectPathColumn(sqlite3* db);
/// Adds the orientation column when missing; true when it exists afterwards.
bool ensureOrientationColumn(sqlite3* db);
/// Adds the deleted column when missing; true when it exists afterwards.
bool ensureDeletedColumn(sqlite3* db);
/// Creates idx_images_path_pref on the path column; failures are ignored.
void ensurePathIndex(sqlite3* db, const std::string& column);
/// Creates the indexes on the comparison keys (lower case, forward slashes) that the
/// soft delete joins against; failures are ignored (the statements then scan instead).
void ensureKeyIndexes(sqlite3* db, const std::string& column);
/// The SQL expression of a column's comparison key: LOWER(REPLACE(col, '\', '/')).
std::string keyExpr(const std::string& column, const std::string& alias = std::string());

} // namespace imageschema
