#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kerovane::cli {

// What every command receives: its own arguments (after the command name),
// the database chosen with --db (none: the application's own file), and the
// streams to use.
struct CommandContext {
    std::vector<std::string> args;
    std::optional<std::filesystem::path> databaseFile;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Exit statuses: 0 success, 1 a failure of the work itself (its French
// message on standard error), 2 a wrong command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Command {
    std::string name;
    std::string usage;  // one line: "name ARGS"
    std::string summary;  // one line, in French
    std::function<int(CommandContext&)> run;
};

// Commands register themselves from their own source file:
//   static const bool registered = registerCommand({...});
bool registerCommand(Command command);
const std::vector<Command>& commands();

}  // namespace kerovane::cli
