#pragma once

#include <filesystem>
#include <string>

namespace kerovane::test {

// What a run of the command-line program gave.
struct CliOutcome {
    int status = -1;  // the exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

// The whole file, or empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& file);

// Runs the built kerovane-cli on `database` with `arguments` (words already
// quoted for the shell), from the folder `workDir` so that relative outputs
// land there; its outputs are caught in files of that folder.
CliOutcome runCli(const std::filesystem::path& workDir, const std::filesystem::path& database,
                  const std::string& arguments);

}  // namespace kerovane::test
