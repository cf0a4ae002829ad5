/*
 * Gives commands their database session and turns exceptions into exit statuses. The work runs
 * first, then the daily copy's warning is printed, then the session is closed.
 */
#include "cli/session.h"

#include <exception>
#include <ostream>

#include "store/session.h"

namespace kerovane::cli {

std::unique_ptr<store::Session> openSession(const CommandContext& context)
{
    return context.databaseFile ? std::make_unique<store::Session>(*context.databaseFile)
                                : std::make_unique<store::Session>();
}

int withSession(CommandContext& context, const std::function<void(store::Session&)>& work)
{
    try {
        const std::unique_ptr<store::Session> session = openSession(context);
        work(*session);
        // Said, not failed: the work itself was done.
        if (const auto& failure = session->dailyCopyFailure())
            context.err << "Attention : " << *failure << "\n";
        // Closed inside the try, so that an exception from closing is also reported and gives
        // kExitFailure.
        session->close();
    } catch (const std::exception& error) {
        context.err << error.what() << "\n";
        return kExitFailure;
    } catch (...) {
        context.err << "Erreur inattendue : l’opération n’a pas pu aboutir.\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace kerovane::cli
