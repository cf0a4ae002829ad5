/*
 * Exercises the bulletins command on a small school and checks both what it writes to disk and
 * what it files in the bank. The fixture prepares the database in-process through a session and
 * the router, then closes it so that the separate program can open the same file. After a run, the
 * tests inspect archives with libzip, look into PDFs with the support helpers, and open a new
 * session to read the bank. Refused runs are checked on both sides as well: no output, and no
 * banked entry.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/router.h"
#include "common/build_config.h"
#include "common/json.h"
#include "database/database.h"
#include "store/session.h"
#include "support/cli_run.h"
#include "support/pdf_tools.h"
#include "support/temp_dir.h"

using kerovane::Json;

namespace {

using Outcome = kerovane::test::CliOutcome;
using kerovane::test::readWholeFile;

// Lists entries in archive order, so a caller comparing the result unsorted also checks that
// order. An archive that fails to open, or fails the consistency checks asked for by
// ZIP_CHECKCONS, gives an empty list.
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
    // The order of the posts matters, because later bodies refer to ids handed out earlier: class
    // 1, subject 1, then Soa as pupil 1 and Élodie as pupil 2. Responses are not checked here, so
    // a failed step shows up only in the tests that rely on it.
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

    Outcome run(const std::string& arguments) { return run(database(), arguments); }
    // Takes the database separately for the test that runs the program on a copy instead of the
    // fixture's own file.
    Outcome run(const std::filesystem::path& file, const std::string& arguments)
    {
        return kerovane::test::runCli(m_dir.path(), file, arguments);
    }

    // Reads the bank through a fresh session, so it sees what the program left in the database
    // file. It is meant to be called between runs, and closes the session before returning.
    Json bank()
    {
        kerovane::store::Session session(database());
        Json entries = kerovane::actions::dispatchAction(session, {"/bulletin-bank", "GET", nullptr});
        session.close();
        return entries;
    }

    // The order of directory entries is unspecified. Callers compare against a single name, which
    // also proves that no temporary or second file was left in the folder.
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
    // Given a folder, the program picks the file name itself. The slash in "3ème A/B" becomes a
    // hyphen, spaces become underscores, and the lower-case a3 appears as A3.
    const Outcome result =
        run("bulletins --class 1 --period 'Trimestre 1' --format a3 --zip '" + folder.string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"bulletins_3ème_A-B_Trimestre_1_A3.zip"});
    // ANDRY comes before RABE although she was inserted second: the entries follow the pupils'
    // names, not their ids.
    EXPECT_EQ(archiveNames(folder / "bulletins_3ème_A-B_Trimestre_1_A3.zip"),
              (std::vector<std::string>{"bulletin_ANDRY_Élodie_Trimestre_1_A3.pdf",
                                        "bulletin_RABE_Soa_Trimestre_1_A3.pdf"}));
    EXPECT_EQ(bank().size(), 2u);

    // A named file is written under that name.
    ASSERT_EQ(run("bulletins --class 1 --zip '" + (m_dir / "classe.zip").string() + "'").status, 0);
    EXPECT_EQ(archiveNames(m_dir / "classe.zip").size(), 2u);
}

TEST_F(BulletinsCommandTest, ClassPdfWithoutAStudentIsBankedThenWritten)
{
    const std::filesystem::path folder = m_dir / "impression";
    std::filesystem::create_directory(folder);
    // No period is passed, yet the expected name carries Trimestre_1, so this also covers the
    // default period.
    const Outcome result = run("bulletins --class 1 --format A5 --pdf '" + folder.string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string name = "bulletins_3ème_A-B_Trimestre_1_A5.pdf";
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{name});
    EXPECT_EQ(result.out, (folder / name).string() + " : 2 bulletins enregistrés dans la banque.\n");
    const std::string pdf = readWholeFile(folder / name);
    EXPECT_TRUE(kerovane::test::qpdfCheckIsClean(pdf));
    const std::string info = kerovane::test::pdfInfo(pdf);
    EXPECT_NE(info.find("Pages: 2\n"), std::string::npos) << info;
    // A5 is 148 × 210 mm; at 72 points per 25.4 mm that gives 419.53 × 595.28. The page itself
    // must change size, not just the file name.
    EXPECT_NE(info.find("Page size: 419.53 x 595.28 pts"), std::string::npos) << info;
    // Pupil order: ANDRY Élodie, then RABE Soa.
    EXPECT_NE(kerovane::test::pdfText(pdf, 1).find("Élodie"), std::string::npos);
    EXPECT_NE(kerovane::test::pdfText(pdf, 2).find("Soa"), std::string::npos);
    const Json entries = bank();
    ASSERT_EQ(entries.size(), 2u);
    // Each banked entry holds its PDF as a base64 data URI, and this exact prefix, file name
    // included, is part of the stored form.
    for (const Json& entry : entries)
        EXPECT_EQ(entry["pdf_data"].get<std::string>().rfind("data:application/pdf;filename=generated.pdf;base64,", 0),
                  0u);
}

TEST_F(BulletinsCommandTest, StudentCardIsBankedThenWritten)
{
    const Outcome result = run("bulletins --class 1 --student 2 --pdf '" + (m_dir / "carte.pdf").string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readWholeFile(m_dir / "carte.pdf").substr(0, 5), "%PDF-");
    const Json entries = bank();
    // Only the requested pupil is banked, not the whole class.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["student_name"], "ANDRY Élodie");

    // Pupil 9 does not exist. The command line is well formed, so the failure is status 1 with a
    // message rather than the usage text.
    const Outcome missing = run("bulletins --class 1 --student 9 --pdf '" + (m_dir / "autre.pdf").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Aucun bulletin pour l’élève 9 dans cette classe.\n");
}

TEST_F(BulletinsCommandTest, ClosedYearWritesNothing)
{
    {
        kerovane::store::Session session(database());
        // Closes year 1 through the router before the program runs, so the refusal has to come
        // from the state stored in the database.
        kerovane::actions::dispatchAction(session, {"/academic-years/1/close",
                                                    "POST",
                                                    {{"code", kerovane::build::kInitialClosureCode}}});
        session.close();
    }
    // One case for each kind of output: class archive, class PDF and single card. The names are
    // relative, and the check after the loop looks for them under the directory handed to runCli.
    for (const char* output : {"--zip classe.zip", "--pdf classe.pdf", "--student 1 --pdf carte.pdf"}) {
        SCOPED_TRACE(output);
        const Outcome result = run(std::string("bulletins --class 1 ") + output);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "Année scolaire clôturée : 2025-2026. Les informations sont consultables uniquement.\n");
    }
    for (const char* file : {"classe.zip", "classe.pdf", "carte.pdf"})
        EXPECT_FALSE(std::filesystem::exists(m_dir / file)) << file;
    // The refusal must also come before anything is filed, otherwise the bank would hold cards for
    // a closed year.
    EXPECT_TRUE(bank().empty());
}

TEST_F(BulletinsCommandTest, WrongArgumentsPrintUsageAndExitTwo)
{
    // The cases cover a missing or non-numeric class, an unknown format or option, an option
    // without its value, no output at all, both outputs together, and --student combined with
    // --zip.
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
    // Zero parses as a number, so it gets past the command-line check that rejects "x" and is
    // turned down with a message of its own instead of the usage text.
    EXPECT_EQ(run("bulletins --class 0 --zip a.zip").err, "classId requis\n");
    EXPECT_EQ(run("bulletins --class 0 --pdf a.pdf").err, "classId requis\n");
}

// Names written by another program or an older version, as a restore
// brings them back: control characters and absurd lengths reach the file
// names unless these clean them.
TEST_F(BulletinsCommandTest, EveryCardReachesTheArchiveWhateverTheStudentsNames)
{
    // A ZIP entry stores its name length in 16 bits, at most 65,535 bytes. Both this name and the
    // accented one, 35,000 times a two-byte letter, come to 70,000 bytes and could not be stored
    // uncut.
    const std::string longName(70'000, 'x');
    std::string accented;
    for (int i = 0; i < 35'000; ++i)
        accented += "É";
    // The explicit length 3 keeps the NUL inside the string; built from the bare literal, it would
    // stop at "a". The two long names differ only in their last character, far beyond any cut, so
    // they end up with the same stem. "rabe" differs from the fixture's RABE by case alone.
    const std::vector<std::string> lastNames = {std::string("a\0x", 3),
                                                std::string("a\0y", 3),
                                                "\x1b[31mROUGE\x7f",
                                                "C1\xC2\x85\xC2\x9Fnom",
                                                longName + "1",
                                                longName + "2",
                                                accented,
                                                "rabe"};
    {
        kerovane::store::Session session(database());
        // The rows are inserted with SQL directly, so the names reach the database without passing
        // through the router.
        kerovane::db::Database& db = session.openDatabase();
        for (const std::string& last : lastNames) {
            const auto id =
                db.execute("INSERT INTO students (first_name, last_name) VALUES ('Soa', ?)", Json::array({last}))
                    .lastInsertId;
            // Without an enrolment in class 1 for the school year, a pupil would not belong to the
            // class being printed. Ids continue from the fixture's two pupils, so the first name
            // in the list becomes pupil 3.
            db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, 1, '2025-2026')",
                       Json::array({id}));
        }
        session.close();
    }

    const std::filesystem::path folder = m_dir / "sortie";
    std::filesystem::create_directory(folder);
    const Outcome result = run("bulletins --class 1 --zip '" + folder.string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::filesystem::path archive = folder / "bulletins_3ème_A-B_Trimestre_1_A4.zip";
    // Two pupils from the fixture plus the eight added here make 10; a name that overwrote another
    // in the archive would lower the count checked below.
    EXPECT_EQ(result.out, archive.string() + " : 10 bulletins enregistrés dans la banque.\n");

    std::vector<std::string> names = archiveNames(archive);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(bank().size(), 10u);
    // Sorting is by byte value, which explains the order expected below: capitals, then "[", then
    // lower case, then the accented stem. Likewise " (2).pdf" precedes ".pdf" because a space
    // sorts before a dot.
    std::sort(names.begin(), names.end());
    // The prefix "bulletin_" takes 9 bytes and 191 letters fill the rest. The cut removes the
    // distinguishing digit, the first name, the period and the format, which is why the second
    // long name needs a " (2)".
    const std::string longStem = "bulletin_" + std::string(191, 'x');  // cut at 200 bytes
    std::string accentedStem = "bulletin_";
    for (int i = 0; i < 95; ++i)  // 9 + 95 × 2 = 199: the 96th "É" would straddle byte 200
        accentedStem += "É";
    // Control characters are dropped rather than replaced: "a", NUL, "x" gives "ax", and the
    // escape sequence keeps its printable "[31m".
    EXPECT_EQ(names, (std::vector<std::string>{
                         "bulletin_ANDRY_Élodie_Trimestre_1_A4.pdf",
                         "bulletin_C1nom_Soa_Trimestre_1_A4.pdf",
                         "bulletin_RABE_Soa_Trimestre_1_A4 (2).pdf",  // unpacks beside rabe on any system
                         "bulletin_[31mROUGE_Soa_Trimestre_1_A4.pdf",
                         "bulletin_ax_Soa_Trimestre_1_A4.pdf",
                         "bulletin_ay_Soa_Trimestre_1_A4.pdf",
                         "bulletin_rabe_Soa_Trimestre_1_A4.pdf",
                         longStem + " (2).pdf",
                         longStem + ".pdf",
                         accentedStem + ".pdf",
                     }));

    // One pupil's card into a folder: the name reported is the file written.
    const Outcome card = run("bulletins --class 1 --student 3 --pdf '" + folder.string() + "'");
    ASSERT_EQ(card.status, 0) << card.err;
    // The report line starts with the path written, followed by " : ", so the text before that
    // separator is the path to open.
    const std::string reported = card.out.substr(0, card.out.find(" : "));
    EXPECT_EQ(reported, (folder / "bulletin_ax_Soa_Trimestre_1_A4.pdf").string());
    EXPECT_EQ(readWholeFile(reported).substr(0, 5), "%PDF-");
}

TEST_F(BulletinsCommandTest, OutputAimedAtTheOpenDatabaseIsRefused)
{
    // Taken before the run, so that the comparison afterwards detects a change to any byte of the
    // database.
    const std::string bytes = readWholeFile(database());
    const Outcome card = run("bulletins --class 1 --student 2 --pdf '" + database().string() + "'");
    EXPECT_EQ(card.status, 1);
    EXPECT_EQ(card.err, "Écriture refusée : « " + database().string() +
                            " » appartient à la base de données ouverte. Choisissez un autre nom ou un autre "
                            "dossier.\n");
    EXPECT_EQ(readWholeFile(database()), bytes);
    EXPECT_TRUE(bank().empty());  // refused before any card was filed

    // A folder whose file of that name is the database: refused when the
    // name is known.
    const std::filesystem::path folder = m_dir / "sortie";
    std::filesystem::create_directory(folder);
    const std::filesystem::path named = folder / "bulletins_3ème_A-B_Trimestre_1_A4.zip";
    std::filesystem::copy_file(database(), named);
    // The copy serves both as the open database and as the file the program would choose inside
    // the folder. The --zip argument names only the folder, so the clash appears once class,
    // period and format have produced the name.
    const Outcome archive = run(named, "bulletins --class 1 --zip '" + folder.string() + "'");
    EXPECT_EQ(archive.status, 1);
    EXPECT_EQ(archive.err.rfind("Écriture refusée : « " + named.string() + " »", 0), 0u) << archive.err;
    // Opening the copy again and counting both pupils shows that it is still a usable database and
    // not an archive.
    kerovane::db::Database reopened(named, kerovane::db::Database::OpenMode::ExistingOnly);
    EXPECT_EQ(reopened.select("SELECT COUNT(*) AS n FROM students")[0]["n"], 2);
}

}  // namespace
