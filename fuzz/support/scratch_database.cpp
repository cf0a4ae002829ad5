/*
 * Keeps one open session on a database file in a folder named after the process id, so fuzzers
 * running side by side do not share a file.
 */
#include "support/scratch_database.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "database/database.h"

namespace kerovane::fuzz {

ScratchDatabase::ScratchDatabase()
    : m_folder(std::filesystem::temp_directory_path() / ("kerovane-fuzz-" + std::to_string(::getpid())))
{
    std::filesystem::create_directories(m_folder);
    m_session = std::make_unique<store::Session>(m_folder / "bulletin_scolaire.sqlite");
    m_session->openDatabase().execute("PRAGMA synchronous = OFF");
}

ScratchDatabase::~ScratchDatabase()
{
    // Closed first, so that no open file is left in the folder being removed.
    m_session->close();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

ScratchDatabase& scratchDatabase()
{
    static ScratchDatabase database;
    return database;
}

}  // namespace kerovane::fuzz
