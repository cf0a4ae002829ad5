// `kerovane-cli import-students`: pupils from a CSV file or an .xlsx
// workbook, by the same road as the pupils page: the file read, then the
// import route, all or nothing.
#include <optional>
#include <ostream>
#include <string>

#include "actions/router.h"
#include "actions/student_import.h"
#include "cli/command.h"
#include "cli/session.h"
#include "common/error.h"
#include "common/values.h"
#include "sheets/sheet_reader.h"
#include "store/session.h"

namespace kerovane::cli {

namespace {

constexpr const char* kUsage = "import-students FICHIER [--class ID] [--existing update|skip] [--dry-run]";

// The file was read but refused: a format we do not read, no name column, or
// problems in its lines.
constexpr int kExitRefused = 3;

// The defaults are those of a bare `import-students FICHIER`: no class chosen, existing pupils
// skipped, changes kept. An empty classId means the option was not given.
struct Options {
    std::string file;
    std::optional<std::string> classId;
    std::string existing = "skip";
    bool dryRun = false;
};

// Reads the arguments in any order and gives nothing for a misuse: an unknown option, an option
// without its value, a second file or no file. An option given twice keeps its last value.
std::optional<Options> parseOptions(const std::vector<std::string>& args)
{
    Options options;
    bool sawFile = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--dry-run") {
            options.dryRun = true;
        } else if (arg == "--class" || arg == "--existing") {
            if (i + 1 >= args.size())
                return std::nullopt;
            // The value is taken whatever it looks like, so in `--existing --dry-run` the second
            // word is checked as a value and refused. Here arg still names the option although i
            // has moved on.
            const std::string& value = args[++i];
            if (arg == "--class") {
                // Digits only, since the text is turned into a number later: "12" passes, "-3",
                // "4a" and an empty text do not.
                if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
                    return std::nullopt;
                options.classId = value;
            } else {
                if (value != "update" && value != "skip")
                    return std::nullopt;
                options.existing = value;
            }
        } else if (!arg.starts_with("--") && !sawFile) {
            options.file = arg;
            sawFile = true;
        } else {
            return std::nullopt;
        }
    }
    if (!sawFile)
        return std::nullopt;
    return options;
}

// Builds one sentence from the import's result, such as: Colonnes reconnues : Nom (« NOM »),
// Prénom (« Prénoms ») ; ignorées : « Ville ». With no column it says "aucune", and the ignored
// part appears only when there is one.
std::string recognisedColumns(const Json& result)
{
    std::string text = "Colonnes reconnues : ";
    bool first = true;
    for (const Json& column : memberOrNull(result, "columns")) {
        text += (first ? "" : ", ") + textOrEmpty(member(column, "caption")) + " (« " +
                textOrEmpty(member(column, "header")) + " »)";
        first = false;
    }
    if (first)
        text += "aucune";
    const Json& ignored = memberOrNull(result, "ignored");
    if (!ignored.empty()) {
        text += " ; ignorées : ";
        for (size_t i = 0; i < ignored.size(); ++i)
            text += (i ? ", « " : "« ") + textOrEmpty(&ignored[i]) + " »";
    }
    return text + ".";
}

int runImportStudents(CommandContext& context)
{
    const std::optional<Options> options = parseOptions(context.args);
    if (!options) {
        context.err << "Usage : kerovane-cli [--db FICHIER] " << kUsage << "\n";
        return kExitUsage;
    }

    // Read before the database is opened: a file that does not read
    // changes nothing.
    Json sheet;
    try {
        sheet = sheets::readSheetFile(options->file);
    } catch (const std::exception& error) {
        context.err << error.what() << "\n";
        return kExitRefused;
    }

    // The rows can be a whole workbook, hence the move; sheet is not used again. The class_id
    // member exists only when --class was given.
    Json body{{"rows", std::move(sheet["rows"])}, {"existing", options->existing}, {"dry_run", options->dryRun}};
    if (options->classId)
        body["class_id"] = std::stoll(*options->classId);

    // The work returns nothing, so a refusal is carried out of the lambda in this variable.
    int status = kExitOk;
    const int sessionStatus = withSession(context, [&](store::Session& session) {
        try {
            const Json result = actions::dispatchAction(session, {"/students/import", "POST", body});
            // Printed before the problems are looked at, so a dry run shows how the headers were
            // understood even when lines are refused.
            if (options->dryRun)
                context.out << recognisedColumns(result) << "\n";
            const Json& problems = memberOrNull(result, "problems");
            if (!problems.empty()) {
                for (const Json& problem : problems)
                    context.err << textOrEmpty(&problem) << "\n";
                status = kExitRefused;
                // Leaves the lambda only: withSession still closes the session.
                return;
            }
            context.out << actions::importSummary(result) << "\n";
        } catch (const actions::ImportRefused& refused) {
            // Caught here because withSession would turn it into kExitFailure instead of
            // kExitRefused.
            context.err << refused.what() << "\n";
            status = kExitRefused;
        }
    });
    // A failure of the session outweighs the import's own status: if closing fails after a
    // refusal, the caller gets kExitFailure, not 3.
    return sessionStatus != kExitOk ? sessionStatus : status;
}

// The constant exists for its initialiser, which adds the command to the list before main runs.
const bool registered = registerCommand({"import-students", kUsage,
                                         "importe des élèves d’un fichier CSV ou d’un classeur .xlsx (tout ou "
                                         "rien ; --dry-run vérifie sans rien enregistrer)",
                                         runImportStudents});

}  // namespace

}  // namespace kerovane::cli
