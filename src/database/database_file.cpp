/*
 * Locates the application's database file and opens it. The folder and the name combine into a
 * path, and opening that path prepares its folder, creates the file in WAL mode if it is absent,
 * then returns a connection that the caller owns. No state is kept between calls.
 */
#include "database/database_file.h"

#include <cstdlib>
#include <string>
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
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / build::kAppId;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / build::kAppId;
#endif
    throw Error("No App config path was found!");
}

std::filesystem::path databasePathForName(std::string_view name, const std::filesystem::path& folder)
{
    const auto colon = name.find(':');
    if (colon == std::string_view::npos || name.substr(0, colon) != "sqlite")
        throw Error("invalid connection url: " + std::string(name));
    return folder / std::filesystem::path(std::string(name.substr(colon + 1)));
}

std::unique_ptr<Database> openDatabaseFile(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
                                           FolderUse folderUse)
{
    std::error_code ec;
    // A bare file name such as "a.sqlite" has no parent, so no folder is checked or created, even
    // with MustExist.
    if (file.has_parent_path()) {
        const std::filesystem::path folder = file.parent_path();
        // MustExist concerns the folder alone: a missing file inside an existing folder is still
        // created below. Checking before create_directories matters, as that call would build the
        // mistyped path.
        if (folderUse == FolderUse::MustExist) {
            if (!std::filesystem::exists(folder, ec))
                throw Error("Le dossier « " + folder.string() +
                            " » n’existe pas : créez-le d’abord, ou choisissez un autre emplacement pour la base de "
                            "données.");
            if (!std::filesystem::is_directory(folder, ec))
                throw Error("« " + folder.string() +
                            " » n’est pas un dossier : la base de données ne peut pas y être créée.");
        }
        // A folder that already exists leaves ec clear, so only a real failure throws.
        std::filesystem::create_directories(folder, ec);
        if (ec)
            throw Error("Couldn't create app config dir");
    }
    if (!std::filesystem::exists(file, ec)) {
        // WAL is recorded in the file, so it is set once, when the file is born.
        Database creator(file, Database::OpenMode::CreateIfMissing, busyTimeout);
        creator.select("PRAGMA journal_mode = WAL");
    }
    // ExistingOnly makes this open fail rather than create an empty file without WAL, should the
    // file have vanished since the check.
    return std::make_unique<Database>(file, Database::OpenMode::ExistingOnly, busyTimeout);
}

}  // namespace kerovane::db
