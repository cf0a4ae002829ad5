#include <gtest/gtest.h>

#include "common/build_config.h"
#include "support/router_fixture.h"

using kerovane::Json;

namespace {

class BackupRoutesTest : public kerovane::test::RouterTest { };

// Both routes work while the active year is closed, and the restore gets a
// connection with no transaction open, so a refused row undoes everything.
TEST_F(BackupRoutesTest, BackupAndRestoreThroughTheRouterInAClosedYear)
{
    const auto ids = addClassWithStudents();
    call("POST", "/academic-years/1/close", {{"code", kerovane::build::kInitialClosureCode}});
    const Json document = call("GET", "/backup/export");
    ASSERT_EQ(document["tables"]["students"].size(), 2u);

    db().execute("DELETE FROM students WHERE id=?", Json::array({ids.firstStudent}));
    EXPECT_EQ(call("POST", "/backup/import", document), (Json{{"ok", true}}));
    EXPECT_EQ(count("students"), 2);
    EXPECT_EQ(count("enrollments"), 2);

    Json refused = document;
    refused["tables"]["academic_years"].push_back({{"id", 9}, {"name", "2025-2026"}});
    db().execute("DELETE FROM subjects");
    EXPECT_EQ(failure("POST", "/backup/import", refused),
              "error returned from database: (code: 2067) UNIQUE constraint failed: academic_years.name");
    EXPECT_EQ(count("subjects"), 0);
    EXPECT_EQ(count("students"), 2);
    EXPECT_EQ(failure("POST", "/backup/import", {{"version", 2}}), "Fichier de sauvegarde invalide.");
    EXPECT_FALSE(db().inTransaction());
}

}  // namespace
