#include <ostream>
#include <string>

#include "actions/router.h"
#include "cli/command.h"
#include "cli/session.h"
#include "store/backup.h"
#include "store/session.h"

namespace kerovane::cli {

namespace {

constexpr const char* kUsage = "backup export SORTIE.json | backup import ENTREE.json";

int runBackup(CommandContext& context)
{
    const auto& args = context.args;
    if (args.size() != 2 || (args[0] != "export" && args[0] != "import")) {
        context.err << "Usage : kerovane-cli [--db FICHIER] " << kUsage << "\n";
        return kExitUsage;
    }
    return withSession(context, [&](store::Session& session) {
        if (args[0] == "export") {
            store::writeBackupFile(args[1], store::exportBackup(session.openDatabase()));
            context.out << "Sauvegarde générée et vérifiée : " << args[1] << "\n";
        } else {
            // Parsed before the database is touched: a file that is not JSON
            // changes nothing.
            Json document = store::readBackupFile(args[1]);
            // Through the route, as the window restores: the current state
            // is copied first, and nothing starts without that copy.
            actions::dispatchAction(session, {"/backup/import", "POST", std::move(document)});
            context.out << "Restauration terminée.\n";
        }
    });
}

const bool registered = registerCommand({"backup", kUsage,
                                         "exporte toute la base dans un fichier de sauvegarde JSON, ou la "
                                         "remplace par le contenu d’un tel fichier",
                                         runBackup});

}  // namespace

}  // namespace kerovane::cli
