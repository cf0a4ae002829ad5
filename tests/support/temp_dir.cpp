/*
 * Makes a folder under a name of its own, drawing new names until one is free, and deletes it at
 * the end.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <random>
#include <string>
#include <system_error>

namespace kerovane::test {

TempDir::TempDir()
{
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("kerovane-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // True only when this call made the folder, so a name already in use leads to another
        // round.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
}

TempDir::~TempDir()
{
    // With an error code, remove_all reports a failed removal without throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace kerovane::test
