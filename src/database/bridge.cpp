/*
 * Turns a database name into an open SQLite connection and keeps it under that name. Loading
 * checks the name, settles the folder, opens the file and stores the connection in the map;
 * lookups then hand out references to what the map owns. A name must therefore be loaded before it
 * is looked up, with exactly the same text, scheme included.
 */
#include "database/bridge.h"

#include <cstdlib>
#include <system_error>

#include "common/build_config.h"
#include "common/error.h"

namespace kerovane::db {

std::filesystem::path appConfigFolder()
{
#ifdef _WIN32
    if (const char* appData = std::getenv("APPDATA"); appData && *appData)
        return std::filesystem::path(appData) / build::kAppId;
#else
    // A relative XDG_CONFIG_HOME is skipped like an unset or empty one, since its meaning would
    // change with the working directory; HOME is tried next.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / build::kAppId;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / build::kAppId;
#endif
    throw Error("No App config path was found!");
}

std::filesystem::path databasePathForName(std::string_view name, const std::filesystem::path& folder)
{
    // Only the first colon splits: "sqlite:a.sqlite" has it at index 6, so the scheme is "sqlite"
    // and the file "a.sqlite".
    const auto colon = name.find(':');
    if (colon == std::string_view::npos || name.substr(0, colon) != "sqlite")
        throw Error("invalid connection url: " + std::string(name));
    return folder / std::filesystem::path(std::string(name.substr(colon + 1)));
}

std::unique_ptr<Database> openDatabaseFile(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout)
{
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec)
            throw Error("Couldn't create app config dir");
    }
    // The creating connection is closed at the end of this block, before the lasting one opens
    // with ExistingOnly.
    if (!std::filesystem::exists(file, ec)) {
        // WAL is recorded in the file, so it is set once, when the file is born.
        Database creator(file, Database::OpenMode::CreateIfMissing, busyTimeout);
        creator.select("PRAGMA journal_mode = WAL");
    }
    return std::make_unique<Database>(file, Database::OpenMode::ExistingOnly, busyTimeout);
}

Bridge::Bridge(std::optional<std::filesystem::path> folder, FolderUse folderUse)
    : m_folder(std::move(folder)), m_folderUse(folderUse)
{
}

std::string Bridge::load(std::string_view name)
{
    // Name first, so that a bad name never creates the folder.
    const auto colon = name.find(':');
    if (colon == std::string_view::npos || name.substr(0, colon) != "sqlite")
        throw Error("invalid connection url: " + std::string(name));
    // The default folder is looked up here, not in the constructor, so a missing environment
    // variable fails the load.
    const std::filesystem::path folder = m_folder ? *m_folder : appConfigFolder();
    std::error_code ec;
    if (m_folderUse == FolderUse::MustExist) {
        if (!std::filesystem::exists(folder, ec))
            throw Error("Le dossier « " + folder.string() +
                        " » n’existe pas : créez-le d’abord, ou choisissez un autre emplacement pour la base de "
                        "données.");
        if (!std::filesystem::is_directory(folder, ec))
            throw Error("« " + folder.string() +
                        " » n’est pas un dossier : la base de données ne peut pas y être créée.");
    }
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw Error("Couldn't create app config dir");
    auto database = openDatabaseFile(databasePathForName(name, folder), m_busyTimeout);
    // Reached only once the new connection is open, so a failed load leaves an earlier one in
    // place. Replacing it destroys the old Database, and references from get() to it dangle.
    m_databases.insert_or_assign(std::string(name), std::move(database));
    return std::string(name);
}

Database& Bridge::get(std::string_view name)
{
    auto it = m_databases.find(name);
    if (it == m_databases.end())
        throw Error("database " + std::string(name) + " not loaded");
    return *it->second;
}

bool Bridge::close(std::optional<std::string_view> name)
{
    if (!name) {
        m_databases.clear();
        return true;
    }
    // An unknown name is no error: the answer is true either way.
    if (auto it = m_databases.find(*name); it != m_databases.end())
        m_databases.erase(it);
    return true;
}

}  // namespace kerovane::db
