#pragma once

#include <filesystem>

#include "store/session.h"

namespace kerovane::fuzz {

// One database for the whole fuzzing run, in a folder of its own under the
// system's temporary folder, removed when the program ends normally. Opened
// as the application opens its file, then made cheap to write (no disk
// sync): a fuzzer runs thousands of inputs a second.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    store::Session& session() { return *m_session; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<store::Session> m_session;
};

// The process's scratch database, created on first use.
ScratchDatabase& scratchDatabase();

}  // namespace kerovane::fuzz
