#pragma once

#include <string>
#include <string_view>

#include "common/error.h"

namespace kerovane::db {

// The text every database failure shows for an engine code and message.
std::string engineErrorText(int extendedCode, std::string_view message);

// A refusal of the engine. what() is that text,
// "error returned from database: (code: N) message"; the code tells callers
// the few cases they treat apart.
class DatabaseError : public Error {
public:
    DatabaseError(int extendedCode, std::string_view message);

    int extendedCode() const { return m_extendedCode; }

    // The file is locked by another connection and stayed so for the whole
    // busy timeout: a later try may succeed.
    bool isBusy() const;

private:
    int m_extendedCode;
};

}  // namespace kerovane::db
