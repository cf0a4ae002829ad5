#pragma once

#include <functional>
#include <string>

#include "common/error.h"

namespace kerovane::test {

// The message of the kerovane::Error that `action` throws, or "(no failure)"
// when it throws none, so that a test compares messages and its output shows
// what happened instead. Any other exception goes through and fails the test.
inline std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "(no failure)";
}

}  // namespace kerovane::test
