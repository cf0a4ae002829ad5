/*
 * Lists, makes and restores the safety copies of the database from the command line. The argument
 * check runs first, so a wrong command line ends with the usage text before a session is
 * requested. Each valid form then becomes one request to the action router, and the JSON answer is
 * turned into French text on the output stream. The success messages use the copy's name from that
 * answer, so they are printed only once the request has returned.
 */
#include <ostream>
#include <string>

#include "actions/router.h"
#include "cli/command.h"
#include "cli/session.h"
#include "common/file_size.h"
#include "store/session.h"

namespace kerovane::cli {

namespace {

constexpr const char* kUsage = "copies list | copies make [RAISON] | copies restore NOM";

// "15/12/2026 à 09:05", as the window shows a copy's moment.
std::string momentOf(const Json& copy)
{
    const std::string date = copy.value("date", "");
    // The slicing below needs a ten-character date, year first: "2026-12-15" gives "15", "12" and
    // "2026". Another length, such as the empty default, is returned as it is, because substr
    // throws when its start lies past the end.
    if (date.size() != 10)
        return date;
    return date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4) + " à " + copy.value("time", "");
}

void list(store::Session& session, std::ostream& out)
{
    const Json listed = actions::dispatchAction(session, {"/copies", "GET", Json()});
    // A null folder means this database has no safety copies at all, which is reported differently
    // from a folder that is still empty.
    if (listed["folder"].is_null()) {
        out << "Cette base de données n’a pas de copies de sécurité.\n";
        return;
    }
    const std::string folder = listed["folder"];
    if (listed["copies"].empty()) {
        out << "Aucune copie de sécurité dans " << folder << ".\n";
        return;
    }
    out << "Copies de sécurité dans " << folder << " (la plus récente d’abord) :\n";
    // Copies are printed in the order received, without sorting here, so the heading's "most
    // recent first" relies on the route. Tabs separate name, moment, reason and size.
    for (const Json& copy : listed["copies"])
        out << copy["name"].get<std::string>() << "\t" << momentOf(copy) << "\t"
            << copy["reason_label"].get<std::string>() << "\t" << fileSizeText(copy["size"].get<std::uintmax_t>())
            << "\n";
}

int runCopies(CommandContext& context)
{
    const auto& args = context.args;
    // The number of arguments is fixed per form, so args[1] below exists wherever it is read
    // without a size test.
    const bool valid =
        !args.empty() && ((args[0] == "list" && args.size() == 1) || (args[0] == "make" && args.size() <= 2) ||
                          (args[0] == "restore" && args.size() == 2));
    if (!valid) {
        context.err << "Usage : kerovane-cli [--db FICHIER] " << kUsage << "\n";
        return kExitUsage;
    }
    // Through the routes, so the command follows the window's rules: a
    // restore copies the current state first and does not start without it.
    return withSession(context, [&](store::Session& session) {
        if (args[0] == "list") {
            list(session, context.out);
        } else if (args[0] == "make") {
            // Without RAISON the key is left out, not sent empty, which leaves the default reason
            // to the route.
            const Json body = args.size() == 2 ? Json{{"reason", args[1]}} : Json::object();
            const Json copy = actions::dispatchAction(session, {"/copies", "POST", body});
            context.out << "Copie de sécurité faite : " << copy["name"].get<std::string>() << "\n";
        } else {
            const Json done = actions::dispatchAction(session, {"/copies/restore", "POST", Json{{"name", args[1]}}});
            context.out << "Copie restaurée : " << args[1] << ". L’état remplacé est gardé dans la copie "
                        << done["copy"]["name"].get<std::string>() << ".\n";
        }
    });
}

const bool registered = registerCommand({"copies", kUsage,
                                         "liste les copies de sécurité de la base, en fait une (RAISON : manuelle par "
                                         "défaut), ou remplace la base par l’une d’elles",
                                         runCopies});

}  // namespace

}  // namespace kerovane::cli
