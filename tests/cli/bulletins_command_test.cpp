#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actions/router.h"
#include "common/build_config.h"
#include "common/json.h"
#include "store/session.h"
#include "support/pdf_tools.h"
#include "support/temp_dir.h"

using kerovane::Json;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> archiveNames(const std::filesystem::path& file)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.emplace_back(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
    zip_close(zip);
    return names;
}

// A school whose class 1, "3ème A/B", has two pupils graded in the first
// term, written through the router before the program runs.
class BulletinsCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kerovane::store::Session session(database());
        auto post = [&](const std::string& path, const Json& body) {
            return kerovane::actions::dispatchAction(session, {path, "POST", body});
        };
        post("/classes", {{"name", "3ème A/B"}});
        post("/subjects", {{"class_id", 1}, {"name", "Maths"}, {"coefficient", 2}});
        post("/students", {{"first_name", "Soa"}, {"last_name", "RABE"}, {"class_id", 1}});
        post("/students", {{"first_name", "Élodie"}, {"last_name", "ANDRY"}, {"class_id", 1}});
        post("/grades/bulk",
             {{"items", Json::array({{{"student_id", 1}, {"class_id", 1}, {"subject_id", 1}, {"grade", 14}},
                                     {{"student_id", 2}, {"class_id", 1}, {"subject_id", 1}, {"grade", 9}}})}});
        session.close();
    }

    std::filesystem::path database() const { return m_dir / "ecole.sqlite"; }

    Outcome run(const std::string& arguments)
    {
        // Run from the temporary folder, so relative outputs land there.
        const std::string command = "cd '" + m_dir.path().string() + "' && '" + KEROVANE_BINARY_DIR +
                                    "/kerovane-cli' --db '" + database().string() + "' " + arguments + " > '" +
                                    (m_dir / "out.txt").string() + "' 2> '" + (m_dir / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(m_dir / "out.txt"), slurp(m_dir / "err.txt")};
    }

    Json bank()
    {
        kerovane::store::Session session(database());
        Json entries = kerovane::actions::dispatchAction(session, {"/bulletin-bank", "GET", nullptr});
        session.close();
        return entries;
    }

    std::vector<std::string> filesIn(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    kerovane::test::TempDir m_dir;
};

TEST_F(BulletinsCommandTest, ClassArchiveIsBankedThenWritten)
{
    const std::filesystem::path folder = m_dir / "sortie";
    std::filesystem::create_directory(folder);
    const Outcome result =
        run("bulletins --class 1 --period 'Trimestre 1' --format a3 --zip '" + folder.string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"bulletins_3ème_A-B_Trimestre_1_A3.zip"});
    EXPECT_EQ(archiveNames(folder / "bulletins_3ème_A-B_Trimestre_1_A3.zip"),
              (std::vector<std::string>{"bulletin_ANDRY_Élodie_Trimestre_1_A3.pdf",
                                        "bulletin_RABE_Soa_Trimestre_1_A3.pdf"}));
    EXPECT_EQ(bank().size(), 2u);

    // A named file is written under that name.
    ASSERT_EQ(run("bulletins --class 1 --zip '" + (m_dir / "classe.zip").string() + "'").status, 0);
    EXPECT_EQ(archiveNames(m_dir / "classe.zip").size(), 2u);
}

TEST_F(BulletinsCommandTest, ClassPdfWithoutAPupilIsBankedThenWritten)
{
    const std::filesystem::path folder = m_dir / "impression";
    std::filesystem::create_directory(folder);
    const Outcome result = run("bulletins --class 1 --format A5 --pdf '" + folder.string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string name = "bulletins_3ème_A-B_Trimestre_1_A5.pdf";
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{name});
    EXPECT_EQ(result.out, (folder / name).string() + " : 2 bulletins enregistrés dans la banque.\n");
    const std::string pdf = slurp(folder / name);
    EXPECT_TRUE(kerovane::test::qpdfCheckIsClean(pdf));
    const std::string info = kerovane::test::pdfInfo(pdf);
    EXPECT_NE(info.find("Pages: 2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size: 419.53 x 595.28 pts"), std::string::npos) << info;
    // Pupil order: ANDRY Élodie, then RABE Soa.
    EXPECT_NE(kerovane::test::pdfText(pdf, 1).find("Élodie"), std::string::npos);
    EXPECT_NE(kerovane::test::pdfText(pdf, 2).find("Soa"), std::string::npos);
    const Json entries = bank();
    ASSERT_EQ(entries.size(), 2u);
    for (const Json& entry : entries)
        EXPECT_EQ(entry["pdf_data"].get<std::string>().rfind("data:application/pdf;filename=generated.pdf;base64,", 0),
                  0u);
}

TEST_F(BulletinsCommandTest, PupilCardIsBankedThenWritten)
{
    const Outcome result = run("bulletins --class 1 --student 2 --pdf '" + (m_dir / "carte.pdf").string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(slurp(m_dir / "carte.pdf").substr(0, 5), "%PDF-");
    const Json entries = bank();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["student_name"], "ANDRY Élodie");

    const Outcome missing = run("bulletins --class 1 --student 9 --pdf '" + (m_dir / "autre.pdf").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Aucun bulletin pour l’élève 9 dans cette classe.\n");
}

TEST_F(BulletinsCommandTest, ClosedYearWritesNothing)
{
    {
        kerovane::store::Session session(database());
        kerovane::actions::dispatchAction(session, {"/academic-years/1/close",
                                                    "POST",
                                                    {{"code", kerovane::build::kInitialClosureCode}}});
        session.close();
    }
    for (const char* output : {"--zip classe.zip", "--pdf classe.pdf", "--student 1 --pdf carte.pdf"}) {
        SCOPED_TRACE(output);
        const Outcome result = run(std::string("bulletins --class 1 ") + output);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "Année scolaire clôturée : 2025-2026. Les informations sont consultables uniquement.\n");
    }
    for (const char* file : {"classe.zip", "classe.pdf", "carte.pdf"})
        EXPECT_FALSE(std::filesystem::exists(m_dir / file)) << file;
    EXPECT_TRUE(bank().empty());
}

TEST_F(BulletinsCommandTest, WrongArgumentsPrintUsageAndExitTwo)
{
    for (const char* arguments :
         {"bulletins --zip a.zip", "bulletins --pdf a.pdf", "bulletins --class 1", "bulletins --class x --zip a.zip",
          "bulletins --class 1 --format B5 --zip a.zip", "bulletins --class 1 --student 2",
          "bulletins --class 1 --zip a.zip --pdf b.pdf", "bulletins --class 1 --zip a.zip --pdf b.pdf --student 2",
          "bulletins --class 1 --zip a.zip --student 2", "bulletins --class 1 --zip a.zip --couleur rouge",
          "bulletins --class 1 --zip", "bulletins --class 1 --pdf"}) {
        SCOPED_TRACE(arguments);
        const Outcome result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("Usage"), std::string::npos);
    }
    EXPECT_EQ(run("bulletins --class 0 --zip a.zip").err, "classId requis\n");
    EXPECT_EQ(run("bulletins --class 0 --pdf a.pdf").err, "classId requis\n");
}

}  // namespace
