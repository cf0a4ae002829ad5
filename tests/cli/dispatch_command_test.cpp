/*
 * Feeds lines of JSON to kerovane-cli dispatch through the shell and checks the answers, standard
 * error and the exit status. The fixture writes the input to a file, starts the program with its
 * three streams redirected to files, then reads the two outputs back into an Outcome. Each run is
 * a separate process, so only the database file in the temporary folder carries state from one run
 * to the next. The tests cover ordinary and refused requests, nesting depth, a database path that
 * cannot be used and wrong arguments.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/temp_dir.h"

using kerovane::Json;

namespace {

struct Outcome {
    int status = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;  // standard error
};

// Copies the bytes unchanged. A file that cannot be opened gives an empty string, since nothing is
// then copied into text.
std::string slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DispatchCommandTest : public ::testing::Test {
protected:
    // Runs kerovane-cli with `arguments`, `input` on its standard input.
    Outcome run(const std::string& arguments, const std::string& input)
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the shell opens it for reading.
        std::ofstream(m_dir / "in.txt", std::ios::binary) << input;
        // The paths built here are quoted for the shell but the arguments go in as written, so a
        // caller quotes its own paths, as database() does.
        const std::string command = std::string("'") + KEROVANE_BINARY_DIR + "/kerovane-cli' " + arguments + " < '" +
                                    (m_dir / "in.txt").string() + "' > '" + (m_dir / "out.txt").string() + "' 2> '" +
                                    (m_dir / "err.txt").string() + "'";
        Outcome result;
        const int raw = std::system(command.c_str());
        // system() returns a wait status, not the exit status itself: on Linux an exit with 2
        // comes back as 512, from which WEXITSTATUS takes 2. Anything but a normal exit becomes
        // -1, which matches no status expected here.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream out(slurp(m_dir / "out.txt"));
        // getline drops the newline and adds no entry after the last one, so the size of lines is
        // the number of answers. A blank line in the output would count as an entry.
        for (std::string line; std::getline(out, line);)
            result.lines.push_back(line);
        result.errors = slurp(m_dir / "err.txt");
        return result;
    }

    std::string database() const { return "--db '" + (m_dir / "ecole.sqlite").string() + "'"; }

    kerovane::test::TempDir m_dir;
};

TEST_F(DispatchCommandTest, AnswersEveryRequestLineWithOneJsonLine)
{
    // The input has nine lines, but the empty one and the one holding only spaces and a carriage
    // return get no answer, which leaves seven. The first request also shows that a method in
    // lower case is accepted.
    const Outcome result =
        run(database() + " dispatch", R"({"path":"/classes","method":"post","body":{"name":"Terminale"}})"
                                      "\n\n   \r\n"
                                      "pas du json\n"
                                      "[1,2]\n"
                                      R"({"path":"/classes","method":"PUT"})"
                                      "\n"
                                      R"({"method":"GET"})"
                                      "\n"
                                      R"({"path":"/academic-years","method":"POST","body":{"name":"Année spéciale"}})"
                                      "\n"
                                      R"({"path":"/bootstrap?x=1"})"
                                      "\r\n");
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.lines.size(), 7u) << result.errors;

    const Json created = Json::parse(result.lines[0]);
    EXPECT_EQ(created["ok"], true);
    EXPECT_EQ(created["result"]["name"], "Terminale");
    // The request gave no cycle, so the program has to supply it.
    EXPECT_EQ(created["result"]["cycle"], "CYCLE SECONDAIRE");

    // These answer the text that is not JSON, the array and the request without a path. Answer 3,
    // the unknown action, is compared in full below.
    for (size_t i : {1u, 2u, 4u}) {
        SCOPED_TRACE(result.lines[i]);
        const Json refused = Json::parse(result.lines[i]);
        EXPECT_EQ(refused["ok"], false);
        EXPECT_FALSE(refused["error"].get<std::string>().empty());
    }
    EXPECT_EQ(result.lines[3], R"({"ok":false,"error":"Action locale non reconnue : PUT /classes"})");

    // Compact, with letters outside ASCII as they are.
    EXPECT_NE(result.lines[5].find(R"({"ok":true,"result":[{"id":)"), std::string::npos);
    EXPECT_NE(result.lines[5].find("\"Année spéciale\""), std::string::npos);

    // The last request names no method, has a query after its path and ends in CR LF. It must
    // still return the snapshot, which holds the class created by the first line.
    const Json snapshot = Json::parse(result.lines[6]);
    EXPECT_EQ(snapshot["result"]["classes"][0]["name"], "Terminale");
}

TEST_F(DispatchCommandTest, KeepsItsWorkInTheDatabaseFile)
{
    // The answer of this first process is not looked at: the second one can find the pupil only if
    // the first left it in the file.
    run(database() + " dispatch",
        R"({"path":"/students","method":"POST","body":{"first_name":"Aina","last_name":"Rabe"}})");
    const Outcome second = run(database() + " dispatch", R"({"path":"/bootstrap"})");
    ASSERT_EQ(second.lines.size(), 1u) << second.errors;
    EXPECT_EQ(Json::parse(second.lines[0])["result"]["students"][0]["first_name"], "Aina");
}

// Deep nesting used to end the program (no answer, the rest of the stream
// lost): each such line is now refused on its own and the stream goes on.
TEST_F(DispatchCommandTest, DeeplyNestedLinesAreRefusedAndTheStreamGoesOn)
{
    const std::string open(90'000, '['), close(90'000, ']');
    std::string objects;
    for (int i = 0; i < 600; ++i)
        objects += "{\"a\":";
    // The innermost object needs a value, so that depth is the only thing wrong with this text.
    objects += '1';
    objects.append(600, '}');
    auto levels = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
    };
    const struct {
        const char* name;
        std::string line;
        bool refused;
    } cases[] = {
        {"arrays in a body", R"({"path":"/classes","method":"POST","body":{"name":)" + open + close + "}}", true},
        {"a whole line of arrays", open + close, true},
        {"a line never closed", open, true},
        {"objects in a body", R"({"path":"/bootstrap","body":{"x":)" + objects + "}}", true},
        {"a backup restored through the router",
         R"({"path":"/backup/import","method":"POST","body":{"tables":{"students":[{"first_name":)" + open + close +
             R"(,"last_name":"X"}]}}})",
         true},
        // The line, the body and the member are three levels of the 512.
        {"deep but within the limit", R"({"path":"/bootstrap","body":{"x":)" + levels(509) + "}}", false},
    };
    std::string input;
    for (const auto& c : cases)
        input += c.line + "\n" + R"({"path":"/classes","method":"POST","body":{"name":"6e A"}})" + "\n";

    const Outcome result = run(database() + " dispatch", input);
    EXPECT_EQ(result.status, 0) << result.errors;
    // This has to stop the test on failure, because the loop below reads lines up to index 11 for
    // the six cases.
    ASSERT_EQ(result.lines.size(), 2 * std::size(cases)) << result.errors;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (cases[i].refused)
            EXPECT_EQ(result.lines[2 * i], R"({"ok":false,"error":"Requête invalide : imbrication trop profonde."})");
        else
            EXPECT_EQ(result.lines[2 * i].rfind(R"({"ok":true,"result":{"school":)", 0), 0u);
        const Json next = Json::parse(result.lines[2 * i + 1]);
        EXPECT_EQ(next["ok"], true);
        EXPECT_EQ(next["result"]["name"], "6e A");
    }
}

TEST_F(DispatchCommandTest, ADatabaseInAMissingFolderIsRefusedOnEveryLine)
{
    const auto missing = m_dir / "absent" / "dossier";
    const Outcome result =
        run("--db '" + (missing / "ecole.sqlite").string() + "' dispatch", "{\"path\":\"/bootstrap\"}\n"
                                                                           "{\"path\":\"/bootstrap\"}\n");
    // A database that cannot be opened is reported in the answer to each line, and the program
    // still ends normally.
    EXPECT_EQ(result.status, 0);
    const std::string refusal = Json{{"ok", false},
                                     {"error", "Le dossier « " + missing.string() +
                                                   " » n’existe pas : créez-le d’abord, ou choisissez un autre "
                                                   "emplacement pour la base de données."}}
                                    .dump();
    EXPECT_EQ(result.lines, (std::vector<std::string>{refusal, refusal}));
    // The outer folder must still not exist, which shows that the program did not create the path
    // by itself.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "absent"));
}

TEST_F(DispatchCommandTest, WrongArgumentsPrintUsageAndExitTwo)
{
    // One argument too many, then --db without its value, after a command and alone. The usage
    // text goes to standard error, so standard output stays free of anything that is not an
    // answer.
    for (const std::string& arguments :
         {database() + " dispatch extra", std::string("dispatch --db"), std::string("--db")}) {
        SCOPED_TRACE(arguments);
        const Outcome result = run(arguments, "");
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.lines.empty());
        EXPECT_NE(result.errors.find("Usage"), std::string::npos);
    }
}

}  // namespace
