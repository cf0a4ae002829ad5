// `kerovane-cli bulletins`: a class archive, a class's cards as one PDF to
// print, or one pupil's card, by the same road as the bulletin page: compute
// through the router, draw, file the cards in the bank, and only then write
// the file.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "actions/router.h"
#include "bulletins/output_files.h"
#include "cli/command.h"
#include "cli/percent_encoding.h"
#include "cli/session.h"
#include "common/error.h"
#include "common/periods.h"
#include "common/protected_files.h"
#include "common/safe_file.h"
#include "common/text.h"
#include "common/values.h"
#include "store/session.h"

namespace kerovane::cli {

namespace {

constexpr const char* kUsage =
    "bulletins --class ID [--period PERIODE] [--format A5|A4|A3] (--zip SORTIE.zip | [--student ID] --pdf SORTIE.pdf)";

struct Options {
    std::string classId;
    std::string period{kDefaultPeriod};
    std::optional<std::string> format;
    std::optional<std::filesystem::path> zip;
    std::optional<std::string> studentId;
    std::optional<std::filesystem::path> pdf;
};

bool isWholeNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The options, or none when the command line is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args)
{
    Options options;
    bool sawClass = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size())
            return std::nullopt;
        const std::string& value = args[++i];
        if (name == "--class" && isWholeNumber(value)) {
            options.classId = value;
            sawClass = true;
        } else if (name == "--period") {
            options.period = value;
        } else if (name == "--format") {
            const std::string size = upperCase(value);
            if (size != "A5" && size != "A4" && size != "A3")
                return std::nullopt;
            options.format = size;
        } else if (name == "--zip") {
            options.zip = value;
        } else if (name == "--student" && isWholeNumber(value)) {
            options.studentId = value;
        } else if (name == "--pdf") {
            options.pdf = value;
        } else {
            return std::nullopt;
        }
    }
    // --pdf alone is the class's document; with --student, that pupil's card.
    const bool toPdf = options.pdf && !options.zip;
    const bool toZip = options.zip && !options.studentId && !options.pdf;
    if (!sawClass || !(toPdf || toZip))
        return std::nullopt;
    return options;
}

// Where a file offered under `proposedName` goes: `target` itself, or that
// name inside it when `target` is a folder.
std::filesystem::path destination(const std::filesystem::path& target, const std::string& proposedName)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(target, ignored))
        return target / std::filesystem::path(std::u8string(proposedName.begin(), proposedName.end()));
    return target;
}

int runBulletins(CommandContext& context)
{
    const std::optional<Options> options = parseOptions(context.args);
    if (!options) {
        context.err << "Usage : kerovane-cli [--db FICHIER] " << kUsage << "\n";
        return kExitUsage;
    }
    return withSession(context, [&](store::Session& session) {
        auto request = [&](std::string path, std::string method, Json body) {
            return actions::dispatchAction(session,
                                           actions::ActionRequest{std::move(path), std::move(method), std::move(body)});
        };

        Json set = request("/bulletins?classId=" + options->classId + "&period=" + percentEncoded(options->period),
                           "GET", Json::object());
        // As the bulletin page does with every set it receives.
        const size_t classSize = set["bulletins"].size();
        for (Json& bulletin : set["bulletins"])
            bulletin["classSize"] = classSize;
        const Json paperSize = options->format ? Json(*options->format) : set["settings"]["paper_size"];

        std::filesystem::path written;
        const std::filesystem::path& target = options->zip ? *options->zip : *options->pdf;
        // Refused before any card is filed in the bank when the target is
        // the open database itself (a folder target is checked when the
        // file's name is known, as every write is).
        std::error_code ignored;
        if (!std::filesystem::is_directory(target, ignored))
            refuseProtectedFile(target);
        bulletins::OutputHost host;
        host.bankRequest = [&](std::string_view path, Json body) {
            request(std::string(path), "POST", std::move(body));
        };
        host.saveFile = [&](std::string bytes, const std::string& name) {
            written = destination(target, name);
            writeFileSafely(written, bytes);
        };

        size_t cards = 0;
        if (!options->studentId) {
            cards = set["bulletins"].size();
            if (cards == 0)
                throw Error(options->zip ? "Aucun élève inscrit dans cette classe : aucune archive générée."
                                         : "Aucun élève inscrit dans cette classe : aucun PDF généré.");
            if (options->zip)
                bulletins::generateClassZip(set, paperSize, host);
            else
                bulletins::generateClassPdf(set, paperSize, host);
        } else {
            const Json* found = nullptr;
            for (const Json& bulletin : set["bulletins"])
                if (textOrEmpty(member(bulletin["student"], "id")) == options->studentId)
                    found = &bulletin;
            if (!found)
                throw Error("Aucun bulletin pour l’élève " + *options->studentId + " dans cette classe.");
            cards = 1;
            bulletins::generateStudentPdf(set, *found, paperSize, host);
        }
        context.out << written.string() << " : " << cards << (cards > 1 ? " bulletins" : " bulletin") << " enregistré"
                    << (cards > 1 ? "s" : "") << " dans la banque.\n";
    });
}

const bool registered = registerCommand({"bulletins", kUsage,
                                         "génère les bulletins d’une classe (archive ZIP, ou un seul PDF à imprimer) "
                                         "ou d’un élève (PDF), les archive dans la banque, puis écrit le fichier",
                                         runBulletins});

}  // namespace

}  // namespace kerovane::cli
