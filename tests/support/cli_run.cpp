/*
 * Runs the command-line program through one shell line and reads back what it printed: the streams
 * are redirected to two files in the working folder, and these are read once the shell has ended.
 */
#include "support/cli_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kerovane::test {

std::string readWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CliOutcome runCli(const std::filesystem::path& workDir, const std::filesystem::path& database,
                  const std::string& arguments)
{
    const std::filesystem::path out = workDir / "out.txt";
    const std::filesystem::path err = workDir / "err.txt";
    // Built by appending: GCC 12 warns wrongly (-Wrestrict) about "'" + string.
    std::string command = "cd '";
    command += workDir.string();
    command += "' && '";
    command += KEROVANE_BINARY_DIR;
    command += "/kerovane-cli' --db '";
    command += database.string();
    command += "' ";
    command += arguments;
    command += " > '";
    command += out.string();
    command += "' 2> '";
    command += err.string();
    command += "'";
    // Blocks until the shell ends, so both files are complete when they are read below.
    const int raw = std::system(command.c_str());
    // std::system gives a wait status, not an exit code, so the code has to be unpacked with the
    // macros.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWholeFile(out), readWholeFile(err)};
}

}  // namespace kerovane::test
