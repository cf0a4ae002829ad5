// `kerovane-cli export`: a class's pupils as .csv or .xlsx, or a class's
// grade sheet for a period as .xlsx, as the pupils and classes pages export
// them.
#include <optional>
#include <ostream>
#include <string>

#include "actions/sheet_export.h"
#include "cli/command.h"
#include "cli/session.h"
#include "common/periods.h"
#include "common/text.h"
#include "store/session.h"

namespace kerovane::cli {

namespace {

constexpr const char* kUsage =
    "export (--students --class ID | --grades --class ID --period PERIODE) SORTIE.xlsx|SORTIE.csv";

// A period label in any case, or its short forms 1, 2, 3, T1, T2, T3.
std::optional<std::string> periodOf(const std::string& text)
{
    // Both sides of the comparison are lower-cased, but the label returned is the one from
    // kPeriods, so later code gets its exact spelling.
    const std::string lower = lowerCase(text);
    for (const std::string_view label : kPeriods)
        if (lower == lowerCase(std::string(label)))
            return std::string(label);
    // Relies on the three terms standing first in kPeriods, in order: "T2" becomes "t2", matches
    // when term is '2', and picks kPeriods[1]. The annual period has no short form.
    for (char term = '1'; term <= '3'; ++term)
        if (lower == std::string(1, term) || lower == std::string{'t', term})
            return std::string(kPeriods[term - '1']);
    return std::nullopt;
}

// Collects the arguments in any order, then checks the combination once all are known, since what
// is allowed depends on whether pupils or grades are exported.
std::optional<actions::SheetExport> parseOptions(const std::vector<std::string>& args)
{
    actions::SheetExport request;
    bool students = false;
    bool grades = false;
    bool sawClass = false;
    bool sawPeriod = false;
    bool sawFile = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--students") {
            students = true;
        } else if (arg == "--grades") {
            // An option that ends the line without its value fails this test, and its leading
            // dashes keep it from being taken as the file, so it reaches the final refusal.
            grades = true;
        } else if ((arg == "--class" || arg == "--period") && i + 1 < args.size()) {
            const std::string& value = args[++i];
            if (arg == "--class") {
                if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
                    return std::nullopt;
                request.classId = std::stoll(value);
                sawClass = true;
            } else {
                const auto period = periodOf(value);
                if (!period)
                    return std::nullopt;
                request.period = *period;
                sawPeriod = true;
            }
        } else if (!arg.starts_with("--") && !sawFile) {
            request.file = arg;
            sawFile = true;
        } else {
            return std::nullopt;
        }
    }
    // The equality refuses both kinds together as well as neither. A period is required for the
    // grade sheet and refused for the pupil list, not silently ignored.
    if (students == grades || !sawClass || !sawFile || (students && sawPeriod) || (grades && !sawPeriod))
        return std::nullopt;
    // Taken as UTF-8 so that the extension's bytes do not depend on the platform's path encoding.
    // It is lower-cased for the test only: "liste.CSV" is accepted and the file keeps its name.
    const std::u8string extension = request.file.extension().u8string();
    const std::string lower = lowerCase(std::string(extension.begin(), extension.end()));
    if (lower != ".xlsx" && !(students && lower == ".csv"))
        return std::nullopt;
    request.kind = students ? actions::SheetExportKind::ClassList : actions::SheetExportKind::GradeSheet;
    return request;
}

// Parses before asking for a session, so a wrong command line does not touch the database.
int runExport(CommandContext& context)
{
    const std::optional<actions::SheetExport> request = parseOptions(context.args);
    if (!request) {
        context.err << "Usage : kerovane-cli [--db FICHIER] " << kUsage << "\n"
                    << "La liste des élèves s’écrit en .xlsx ou .csv, le relevé de notes en .xlsx ; période : "
                       "Trimestre 1, Trimestre 2, Trimestre 3 ou Annuel.\n";
        return kExitUsage;
    }
    return withSession(context, [&](store::Session& session) {
        // Calls the export directly on the open database, not through the router as the check and
        // copies commands do. The confirmation follows it, so an export that throws prints no
        // success.
        const Json written = actions::exportSheet(session.openDatabase(), *request);
        const std::string what = request->kind == actions::SheetExportKind::ClassList ? "Liste des élèves exportée"
                                                                                      : "Relevé de notes exporté";
        context.out << what << " : " << request->file.string() << " (" << written["pupils"].get<long long>()
                    << " élève(s)).\n";
    });
}

// The initialiser does the work: the command is registered during static initialisation, and the
// constant itself is not read here.
const bool registered = registerCommand({"export", kUsage,
                                         "exporte les élèves d’une classe (.xlsx ou .csv) ou le relevé de notes "
                                         "d’une classe pour une période (.xlsx)",
                                         runExport});

}  // namespace

}  // namespace kerovane::cli
