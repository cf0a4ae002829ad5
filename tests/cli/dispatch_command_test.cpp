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
        std::ofstream(m_dir / "in.txt", std::ios::binary) << input;
        const std::string command = std::string("'") + KEROVANE_BINARY_DIR + "/kerovane-cli' " + arguments + " < '" +
                                    (m_dir / "in.txt").string() + "' > '" + (m_dir / "out.txt").string() + "' 2> '" +
                                    (m_dir / "err.txt").string() + "'";
        Outcome result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream out(slurp(m_dir / "out.txt"));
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
    EXPECT_EQ(created["result"]["cycle"], "CYCLE SECONDAIRE");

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

    const Json snapshot = Json::parse(result.lines[6]);
    EXPECT_EQ(snapshot["result"]["classes"][0]["name"], "Terminale");
}

TEST_F(DispatchCommandTest, KeepsItsWorkInTheDatabaseFile)
{
    run(database() + " dispatch",
        R"({"path":"/students","method":"POST","body":{"first_name":"Aina","last_name":"Rabe"}})");
    const Outcome second = run(database() + " dispatch", R"({"path":"/bootstrap"})");
    ASSERT_EQ(second.lines.size(), 1u) << second.errors;
    EXPECT_EQ(Json::parse(second.lines[0])["result"]["students"][0]["first_name"], "Aina");
}

TEST_F(DispatchCommandTest, WrongArgumentsPrintUsageAndExitTwo)
{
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
