#pragma once

#include <functional>
#include <memory>

#include "cli/command.h"

namespace kerovane::store {
class Session;
}

namespace kerovane::cli {

// The session of the database chosen with --db, or of the application's own
// file. Nothing is opened before the first request.
std::unique_ptr<store::Session> openSession(const CommandContext& context);

// Runs `work` on that session and closes it. A failure, whatever it is, is
// reported as its French message on standard error and gives kExitFailure.
// A daily safety copy that could not be made is said on standard error too,
// the status staying that of the work.
int withSession(CommandContext& context, const std::function<void(store::Session&)>& work);

}  // namespace kerovane::cli
