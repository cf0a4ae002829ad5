/*
 * Reads the program's command line and hands over to one of the registered commands. Commands add
 * themselves through registerCommand during static initialisation, so the list is filled before
 * runMain looks a name up in it. Global options come before the command's name; what follows the
 * name goes to the command untouched, and its return value becomes the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "common/build_config.h"
#include "common/memory.h"

namespace kerovane::cli {

namespace {

// A local static is built at its first use, so a command registered from another source file finds
// the list ready whatever the order in which the files are initialised.
std::vector<Command>& registry()
{
    static std::vector<Command> list;
    return list;
}

void printUsage(std::ostream& out)
{
    out << "Usage : kerovane-cli [--db FICHIER] COMMANDE [ARGUMENTS]\n"
        << "        kerovane-cli --help | --version\n\n"
        << "Options :\n"
        << "  --db FICHIER   base SQLite à utiliser (créée si absente, dans un dossier existant) ; par défaut "
           "celle de l'application\n"
        << "  --help         affiche cette aide\n"
        << "  --version      affiche la version\n";
    if (!commands().empty()) {
        out << "\nCommandes :\n";
        for (const auto& command : commands())
            out << "  " << command.usage << "\n      " << command.summary << "\n";
    }
}

}  // namespace

bool registerCommand(Command command)
{
    registry().push_back(std::move(command));
    // The value carries no news; it lets a namespace-scope constant make the call.
    return true;
}

const std::vector<Command>& commands()
{
    return registry();
}

int runMain(int argc, char* argv[])
{
    std::optional<std::filesystem::path> databaseFile;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(std::cout);
            return kExitOk;
        }
        if (arg == "--version") {
            std::cout << build::kProductName << ' ' << build::kVersion << '\n';
            return kExitOk;
        }
        if (arg == "--db") {
            if (i + 1 >= argc) {
                std::cerr << "L'option --db attend un fichier.\n";
                printUsage(std::cerr);
                return kExitUsage;
            }
            databaseFile = std::filesystem::path(argv[++i]);
            continue;
        }
        // The same option in one word: "--db=a.db" gives "a.db", the text after its 5 characters.
        if (arg.rfind("--db=", 0) == 0) {
            databaseFile = std::filesystem::path(arg.substr(5));
            continue;
        }
        // The first other word ends the global options, so a --db placed after the command's name
        // reaches the command as an argument.
        break;
    }
    if (i >= argc) {
        std::cerr << "Commande manquante.\n";
        printUsage(std::cerr);
        return kExitUsage;
    }
    const std::string name = argv[i++];
    for (const auto& command : commands()) {
        if (command.name != name)
            continue;
        CommandContext context{std::vector<std::string>(argv + i, argv + argc), databaseFile, std::cin, std::cout,
                               std::cerr};
        return command.run(context);
    }
    std::cerr << "Commande inconnue : " << name << "\n";
    printUsage(std::cerr);
    return kExitUsage;
}

}  // namespace kerovane::cli

int main(int argc, char* argv[])
{
    std::ios::sync_with_stdio(false);
    kerovane::retainFreedMemory();
    return kerovane::cli::runMain(argc, argv);
}
