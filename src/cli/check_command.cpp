// `kerovane-cli check`: what to fix in a class before printing its cards, by
// the same route as the bulletin page's check, one finding a line.
#include <optional>
#include <ostream>
#include <string>

#include "actions/router.h"
#include "cli/command.h"
#include "cli/percent_encoding.h"
#include "cli/session.h"
#include "common/error.h"
#include "common/periods.h"
#include "common/values.h"
#include "store/session.h"

namespace kerovane::cli {

namespace {

constexpr const char* kUsage = "check --class ID [--period PERIODE]";

// Findings were listed: a script can tell them from a failure (1) and a
// wrong command line (2).
constexpr int kExitFindings = 3;

// The period starts at kDefaultPeriod, so --period may be left out. classId stays text because it
// goes straight into the query string.
struct Options {
    std::string classId;
    std::string period{kDefaultPeriod};
};

// Reads the arguments as name and value pairs, in either order. A repeated option keeps its last
// value. An unknown name, a missing value or an absent --class gives no options, which runCheck
// turns into the usage message.
std::optional<Options> parseOptions(const std::vector<std::string>& args)
{
    Options options;
    bool sawClass = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Tested before the value is read, so "check --class" with nothing after it is refused
        // instead of reading past the end.
        if (i + 1 >= args.size())
            return std::nullopt;
        const std::string& name = args[i];
        const std::string& value = args[++i];
        if (name == "--class" && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
            options.classId = value;
            sawClass = true;
        } else if (name == "--period" && !value.empty()) {
            options.period = value;
        } else {
            return std::nullopt;
        }
    }
    if (!sawClass)
        return std::nullopt;
    return options;
}

// Works in two requests with the same query: the first proves that the class exists and has
// pupils, the second fetches the findings to print.
int runCheck(CommandContext& context)
{
    const std::optional<Options> options = parseOptions(context.args);
    if (!options) {
        context.err << "Usage : kerovane-cli [--db FICHIER] " << kUsage << "\n";
        return kExitUsage;
    }
    // Kept outside the session callback, which returns nothing, so that the exit status can depend
    // on it afterwards.
    size_t count = 0;
    const int status = withSession(context, [&](store::Session& session) {
        const std::string query = "?classId=" + options->classId + "&period=" + percentEncoded(options->period);
        // Nothing to check is no clean report: said as the bulletins
        // command says it.
        const Json set = actions::dispatchAction(session, {"/bulletins" + query, "GET", Json::object()});
        if (memberOrNull(set, "class").is_null())
            throw Error("Classe introuvable.");
        if (memberOrNull(set, "bulletins").empty())
            throw Error("Aucun élève inscrit dans cette classe.");
        const Json answer = actions::dispatchAction(session, {"/bulletins/check" + query, "GET", Json::object()});
        for (const Json& finding : answer["findings"]) {
            // A finding without a pupil concerns the class as a whole and is printed under
            // "Classe".
            const std::string student = textOrEmpty(member(finding, "pupil"));
            context.out << (student.empty() ? std::string("Classe") : student) << " : "
                        << textOrEmpty(member(finding, "text"))
                        << (finding.value("information", false) ? " (information)" : "") << "\n";
            // Findings marked as information count too: a class with only those still ends with
            // status 3.
            ++count;
        }
    });
    // A failure keeps its own status and must not be followed by the message that nothing needs
    // attention, since count may be 0 simply because the work stopped early.
    if (status != kExitOk)
        return status;
    if (count == 0)
        context.out << "Aucun point à revoir.\n";
    return count == 0 ? kExitOk : kExitFindings;
}

const bool registered =
    registerCommand({"check", kUsage,
                     "vérifie une classe avant l’impression : une ligne par point à revoir (notes manquantes ou "
                     "invalides, conduite, textes trop longs…) ; code 3 s’il y en a",
                     runCheck});

}  // namespace

}  // namespace kerovane::cli
