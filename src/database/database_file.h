#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "database/database.h"

namespace kerovane::db {

// The name under which the application opens its database.
inline constexpr std::string_view kDatabaseName = "sqlite:bulletin_scolaire.sqlite";

// The per-user configuration folder: on Windows the roaming application-data
// folder, elsewhere $XDG_CONFIG_HOME or ~/.config, joined with the application
// identifier. Throws "No App config path was found!" when neither is known.
std::filesystem::path appConfigFolder();

// The file a database name designates inside `folder`: the text after the
// first ":". Throws "invalid connection url: {name}" for a name without ":" or
// with another scheme than "sqlite".
std::filesystem::path databasePathForName(std::string_view name, const std::filesystem::path& folder);

// Whether opening may create the file's folder. The per-user configuration
// folder is created on first start; a folder the user named (--db) must
// exist, so that a mistyped path fails instead of growing folders.
enum class FolderUse { CreateMissing, MustExist };

// Opens a database file, creating it in WAL mode when no file exists there.
// An existing file keeps its journal mode and is never written by the opening
// itself. With FolderUse::MustExist, a missing folder fails with a French
// message; otherwise the folder is created with its parents.
std::unique_ptr<Database> openDatabaseFile(const std::filesystem::path& file,
                                           std::chrono::milliseconds busyTimeout = Database::kBusyTimeout,
                                           FolderUse folderUse = FolderUse::CreateMissing);

}  // namespace kerovane::db
