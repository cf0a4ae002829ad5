#include "database/database_error.h"

#include <sqlite3.h>

#include <string>

namespace kerovane::db {

std::string engineErrorText(int extendedCode, std::string_view message)
{
    std::string text = "error returned from database: (code: ";
    text += std::to_string(extendedCode);
    text += ") ";
    text += message;
    return text;
}

DatabaseError::DatabaseError(int extendedCode, std::string_view message)
    : Error(engineErrorText(extendedCode, message)), m_extendedCode(extendedCode)
{
}

bool DatabaseError::isBusy() const
{
    // The primary code is the low byte of an extended one (SQLITE_BUSY_RECOVERY...).
    return (m_extendedCode & 0xFF) == SQLITE_BUSY;
}

}  // namespace kerovane::db
