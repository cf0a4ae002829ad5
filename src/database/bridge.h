#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

// Opens a database file, creating it (and its folder) in WAL mode when no file
// exists there. An existing file keeps its journal mode and is never written
// by the opening itself.
std::unique_ptr<Database> openDatabaseFile(const std::filesystem::path& file,
                                           std::chrono::milliseconds busyTimeout = Database::kBusyTimeout);

// Whether loading may create the bridge's folder. The per-user configuration
// folder is created on first start; a folder the user named (--db) must
// exist, so that a mistyped path fails instead of growing folders.
enum class FolderUse { CreateMissing, MustExist };

// Owns the open databases by name: load, then execute/select through get().
class Bridge {
public:
    // `folder` overrides the per-user configuration folder (tests, --db).
    explicit Bridge(std::optional<std::filesystem::path> folder = std::nullopt,
                    FolderUse folderUse = FolderUse::CreateMissing);

    // For tests that wait for a lock: the program keeps the default.
    void setBusyTimeout(std::chrono::milliseconds timeout) { m_busyTimeout = timeout; }

    // Opens the database of that name (replacing an earlier one of the same
    // name) and answers the name. With FolderUse::MustExist, a missing folder
    // fails with a French message.
    std::string load(std::string_view name);

    // Throws "database {name} not loaded" for a name never loaded.
    Database& get(std::string_view name);

    // Closes the named database, or every one when no name is given.
    bool close(std::optional<std::string_view> name = std::nullopt);

private:
    std::optional<std::filesystem::path> m_folder;
    FolderUse m_folderUse;
    std::chrono::milliseconds m_busyTimeout = Database::kBusyTimeout;
    std::map<std::string, std::unique_ptr<Database>, std::less<>> m_databases;
};

}  // namespace kerovane::db
