#pragma once

#include <stdexcept>
#include <string>

namespace kerovane {

// A failure whose what() is the complete, user-facing message. Database
// errors, operation refusals and lock refusals all travel as this type, so a
// page shows what() as it stands.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) { }
};

}  // namespace kerovane
