/*
 * Drives the safety copy routes through the router on a real database and compares what lies in
 * the copies folder with the state read just before each action. The fixture fixes the clock and
 * opens the database, so a test starts with one daily copy already there, which counts wherever
 * the whole list is checked. A failed copy has two outcomes: it stops the restoring of a backup,
 * but a year closure goes ahead and answers with a warning.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/build_config.h"
#include "common/clock.h"
#include "database/database.h"
#include "store/safety_copies.h"
#include "support/router_fixture.h"

using kerovane::Json;

namespace {

class SafetyCopyRoutesTest : public kerovane::test::RouterTest {
protected:
    SafetyCopyRoutesTest()
    {
        // The clock has to be set before db() is first called, because that opening makes the
        // daily copy. The destructor passes nullopt so that the fixed time does not carry over
        // into later tests.
        kerovane::setClockForTesting(std::chrono::sys_days(std::chrono::year(2026) / 12 / 15) + std::chrono::hours(9));
        db();  // the first opening: its daily copy is made now
    }
    ~SafetyCopyRoutesTest() override { kerovane::setClockForTesting(std::nullopt); }

    std::filesystem::path folder() const { return dir() / "copies"; }

    // The copies of that reason, newest first.
    std::vector<std::string> copiesOf(std::string_view reason)
    {
        std::vector<std::string> names;
        // The answer is kept in a variable: before C++23, a range-for over call(...)["copies"]
        // would walk a reference into a temporary that is already destroyed.
        const Json listed = call("GET", "/copies");
        for (const Json& copy : listed["copies"])
            if (copy["reason"] == std::string(reason))
                names.push_back(copy["name"]);
        return names;
    }

    // Pupils and classes: what a copy must hold of the state before.
    Json contentOf(kerovane::db::Database& db)
    {
        // Ordering by id gives the rows a fixed order, so two contents are equal exactly when
        // their rows are. SELECT * also makes a changed value in any column show up.
        return Json{{"classes", db.select("SELECT * FROM classes ORDER BY id")},
                    {"students", db.select("SELECT * FROM students ORDER BY id")},
                    {"years", db.select("SELECT * FROM academic_years ORDER BY id")}};
    }
    Json contentOfCopy(const std::string& name)
    {
        // Opened as a second database beside db(), so the content comes from the copy's file and
        // not from the live state.
        kerovane::db::Database copy(folder() / name, kerovane::db::Database::OpenMode::ExistingOnly);
        return contentOf(copy);
    }
};

TEST_F(SafetyCopyRoutesTest, ARestoredBackupLeavesACopyOfTheStateBefore)
{
    // Exported while there are no pupils yet, so importing it later has something to wipe out.
    const Json empty = call("GET", "/backup/export");
    addClassWithStudents();
    const Json before = contentOf(db());

    EXPECT_EQ(call("POST", "/backup/import", empty), (Json{{"ok", true}}));

    const auto copies = copiesOf("avant-restauration");
    ASSERT_EQ(copies.size(), 1u);
    // Read together with the count below, this proves the order of the steps: the copy holds the
    // pupils, the live database no longer does, so the copy was made before the import replaced
    // anything.
    EXPECT_EQ(contentOfCopy(copies[0]), before);
    EXPECT_EQ(count("students"), 0);
}

TEST_F(SafetyCopyRoutesTest, AnInvalidBackupIsRefusedWithoutACopy)
{
    // The file is checked before the copy is made, so a refused import adds nothing to the folder.
    EXPECT_EQ(failure("POST", "/backup/import", {{"version", 2}}), "Fichier de sauvegarde invalide.");
    EXPECT_TRUE(copiesOf("avant-restauration").empty());
}

TEST_F(SafetyCopyRoutesTest, ABackupIsNotRestoredWhenItsCopyFails)
{
    const Json empty = call("GET", "/backup/export");
    addClassWithStudents();
    // The daily copy has already created the folder. It is removed and a plain file put at its
    // path, so that creating the directory fails.
    std::filesystem::remove_all(folder());
    std::ofstream(folder()) << "pas un dossier";

    EXPECT_EQ(failure("POST", "/backup/import", empty),
              "La copie de sécurité n’a pas pu être faite : le dossier " + folder().string() +
                  " ne peut pas être créé. La restauration n’a pas été lancée.");
    // Both pupils are still there: the import stopped before touching the data, not halfway
    // through.
    EXPECT_EQ(count("students"), 2);
}

TEST_F(SafetyCopyRoutesTest, AClosureLeavesACopyOfTheStateBefore)
{
    addClassWithStudents();
    const Json before = contentOf(db());

    const Json year = call("POST", "/academic-years/1/close", {{"code", kerovane::build::kInitialClosureCode}});

    EXPECT_EQ(year["is_closed"], 1);
    // The key is present only when the copy failed, so a page can test for it alone.
    EXPECT_FALSE(year.contains("copy_warning"));
    const auto copies = copiesOf("avant-cloture");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(contentOfCopy(copies[0]), before);
    // Follows from the comparison above, but names the point that matters: the year is still open
    // in the copy.
    EXPECT_EQ(contentOfCopy(copies[0])["years"][0]["is_closed"], 0);
}

TEST_F(SafetyCopyRoutesTest, AWrongClosureCodeLeavesNoCopy)
{
    EXPECT_EQ(failure("POST", "/academic-years/1/close", {{"code", "000000x"}}), "Code de clôture incorrect.");
    EXPECT_TRUE(copiesOf("avant-cloture").empty());
}

TEST_F(SafetyCopyRoutesTest, AFailedCopyDoesNotStopTheClosureAndIsReported)
{
    // The same obstacle as in the restore test, but here the year must still end up closed, with
    // the failure told in copy_warning.
    std::filesystem::remove_all(folder());
    std::ofstream(folder()) << "pas un dossier";

    const Json year = call("POST", "/academic-years/1/close", {{"code", kerovane::build::kInitialClosureCode}});

    EXPECT_EQ(year["is_closed"], 1);
    EXPECT_EQ(year["copy_warning"], "La copie de sécurité n’a pas pu être faite : le dossier " + folder().string() +
                                        " ne peut pas être créé.");
}

TEST_F(SafetyCopyRoutesTest, ListsMakesAndRestoresCopies)
{
    const Json listed = call("GET", "/copies");
    EXPECT_EQ(listed["folder"], folder().string());
    // The one entry is the daily copy made by the fixture's constructor.
    ASSERT_EQ(listed["copies"].size(), 1u);
    EXPECT_EQ(listed["copies"][0]["reason"], "quotidienne");
    EXPECT_EQ(listed["copies"][0]["reason_label"], "quotidienne");
    EXPECT_GT(listed["copies"][0]["size"].get<long long>(), 0);

    addClassWithStudents();
    const Json before = contentOf(db());
    // A body without a reason gives a manual copy.
    const Json made = call("POST", "/copies", Json::object());
    EXPECT_EQ(made["reason"], "manuelle");
    call("POST", "/classes", {{"name", "5e B"}});
    // The state now has two classes, the manual copy one. Restoring must bring back the single
    // class, and the copy made on the way must keep both.
    const Json after = contentOf(db());

    const Json restored = call("POST", "/copies/restore", {{"name", made["name"]}});

    EXPECT_EQ(restored["restored"], made["name"]);
    EXPECT_EQ(contentOf(db()), before);
    EXPECT_EQ(contentOfCopy(restored["copy"]["name"]), after);
    // Newest first: the copy of the replaced state, the manual one, the daily one.
    const Json names = call("GET", "/copies")["copies"];
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0]["name"], restored["copy"]["name"]);
    EXPECT_EQ(names[0]["reason_label"], "avant restauration");
    // The program goes on working on the restored data.
    EXPECT_EQ(call("GET", "/bootstrap")["classes"].size(), 1u);
}

TEST_F(SafetyCopyRoutesTest, RefusesUnknownReasonsAndNames)
{
    // The message lists the accepted reasons, so adding one to the program changes this text.
    EXPECT_EQ(failure("POST", "/copies", {{"reason", "hebdomadaire"}}),
              "Raison de copie inconnue : hebdomadaire. Raisons possibles : manuelle, quotidienne, avant-restauration, "
              "avant-cloture.");
    // A missing name and a name that matches no copy are refused with different messages.
    EXPECT_EQ(failure("POST", "/copies/restore", Json::object()), "Aucune copie choisie.");
    EXPECT_EQ(failure("POST", "/copies/restore", {{"name", "2020-01-01_0000_manuelle.sqlite"}}),
              "Copie de sécurité introuvable : 2020-01-01_0000_manuelle.sqlite.");
}

}  // namespace
