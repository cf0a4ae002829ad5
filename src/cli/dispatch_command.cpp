// `kerovane-cli dispatch`: the action router as a line protocol, for scripts.
//
// In:  one request per line, {"path": "/classes", "method": "POST", "body": {...}}
//      (method defaults to GET, body to {}); blank lines are skipped.
// Out: one line per request, {"ok":true,"result":...} or
//      {"ok":false,"error":"message"}, flushed at once. The message is the
//      text the window would show. This protocol is public: keep it stable.
// SIGTERM, SIGINT or SIGHUP end the stream as its end would: the line in hand
// is answered, no further line is read, the database is closed (its file then
// holds everything) and the exit status is 0.
#include <iostream>
#include <memory>
#include <string>

#include "actions/router.h"
#include "cli/command.h"
#include "cli/request_line.h"
#include "cli/session.h"
#include "cli/stop_signals.h"
#include "common/error.h"
#include "common/json.h"
#include "store/session.h"

namespace kerovane::cli {

namespace {

constexpr const char* kUsage = "dispatch";

bool isBlank(const std::string& line)
{
    return line.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

void writeLine(std::ostream& out, const Json& answer)
{
    // Text read from the database is not guaranteed to be valid UTF-8.
    out << answer.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}

Json failure(const std::string& message)
{
    return Json{{"ok", false}, {"error", message}};
}

int runDispatch(CommandContext& context)
{
    if (!context.args.empty()) {
        if (context.args.size() == 1 && (context.args[0] == "--help" || context.args[0] == "-h")) {
            context.out << "Usage : kerovane-cli [--db FICHIER] " << kUsage << "\n";
            return kExitOk;
        }
        context.err << "Argument inattendu : " << context.args[0] << "\n"
                    << "Usage : kerovane-cli [--db FICHIER] " << kUsage << "\n";
        return kExitUsage;
    }

    // One session for the run, as in the window: the file is opened (and its
    // schema brought up to date) by the first request.
    const std::unique_ptr<store::Session> session = openSession(context);
    const StopSignals stop;
    std::string line;
    while (!stop.requested() && std::getline(context.in, line)) {
        if (isBlank(line) || (stop.requested() && context.in.eof()))
            continue;  // blank, or the start of a line that the stop cut short
        auto request = readRequestLine(line);
        if (const auto* reason = std::get_if<std::string>(&request)) {
            writeLine(context.out, failure(*reason));
            continue;
        }
        try {
            Json result = actions::dispatchAction(*session, std::get<actions::ActionRequest>(request));
            writeLine(context.out, Json{{"ok", true}, {"result", std::move(result)}});
        } catch (const std::exception& error) {
            writeLine(context.out, failure(error.what()));
        }
    }
    session->close();
    return kExitOk;
}

const bool registered = registerCommand({"dispatch", kUsage,
                                         "exécute les requêtes JSON lues ligne par ligne sur l’entrée standard "
                                         "et écrit une réponse JSON par ligne",
                                         runDispatch});

}  // namespace

}  // namespace kerovane::cli
