/*
 * Registers the seed-demo command, which fills the active year with demonstration data inside a
 * session and says whether anything was added.
 */
#include <ostream>

#include "cli/command.h"
#include "cli/session.h"
#include "store/demo_data.h"
#include "store/session.h"

namespace kerovane::cli {

namespace {

int runSeedDemo(CommandContext& context)
{
    if (!context.args.empty()) {
        context.err << "Usage : kerovane-cli [--db FICHIER] seed-demo\n";
        return kExitUsage;
    }
    return withSession(context, [&](store::Session& session) {
        const Json result = store::seedDemoData(session.openDatabase());
        // A result without "skipped" counts as data added. An exception skips this line, and
        // withSession reports it.
        context.out << (result.value("skipped", false) ? "L’année active a déjà une classe : rien n’a été ajouté.\n"
                                                       : "Données démo ajoutées.\n");
    });
}

const bool registered =
    registerCommand({"seed-demo", "seed-demo",
                     "ajoute les données de démonstration à l’année active si elle n’a aucune classe", runSeedDemo});

}  // namespace

}  // namespace kerovane::cli
