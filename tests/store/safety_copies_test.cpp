/*
 * Exercises the dated copies of the database file: how they are named, made, listed, pruned, made
 * daily by a session and restored. A copy's name carries its local date and time, its reason and a
 * sequence number, and listing and pruning work from that name. Restoring first checks the chosen
 * copy, then copies the current state, then replaces it, so a refused restore leaves both the
 * database and the folder as they were. Time zone and clock are settings of the whole process: the
 * tests fix them to get exact names and must put them back afterwards.
 */
#include "store/safety_copies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/clock.h"
#include "database/database.h"
#include "store/session.h"
#include "support/failure_message.h"
#include "support/store_fixture.h"
#include "support/temp_dir.h"

using kerovane::Json;
using kerovane::TimePoint;
using namespace kerovane::store;
using namespace std::chrono;
using kerovane::test::messageOf;

namespace {

// Names are written in local time: the tests run one hour east of UTC, with
// no summer time, so a UTC clock would show in the names.
class LocalTimeOneHourEast {
public:
    // In a POSIX TZ value the sign counts westward, so CET-1 is one hour ahead of UTC. With no
    // second zone name there is no summer time, and 08:05 UTC reads 09:05 all year.
    LocalTimeOneHourEast()
    {
        // The text is copied because the pointer from getenv may no longer hold after setenv.
        if (const char* previous = std::getenv("TZ"))
            m_previous = previous;
        setenv("TZ", "CET-1", 1);
        // The C library takes up the changed variable here; the same call follows the restore in
        // the destructor.
        tzset();
    }
    ~LocalTimeOneHourEast()
    {
        if (m_previous.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_previous.c_str(), 1);
        tzset();
    }

private:
    // Empty when TZ was not set, in which case the destructor removes the variable.
    std::string m_previous;
};

// A UTC moment.
TimePoint at(int year, unsigned month, unsigned day, int hour = 0, int minute = 0)
{
    // std::chrono::year is written in full because the parameter year hides the type of that name.
    return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute);
}

// Keeps the order of listCopies, which the tests rely on: newest first, and within one minute the
// higher sequence number first.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const SafetyCopy& copy : listCopies(folder))
        names.push_back(copy.name);
    return names;
}

// Every row of the tables a school types into, for comparing two states.
Json contentOf(kerovane::db::Database& db)
{
    Json content = Json::object();
    // Ordering by id makes two reads of the same state compare equal whatever order the rows come
    // in.
    for (const char* table : {"schools", "academic_years", "classes", "students", "subjects", "grades"})
        content[table] = db.select(std::string("SELECT * FROM ") + table + " ORDER BY id");
    return content;
}

Json contentOfFile(const std::filesystem::path& file)
{
    // ExistingOnly makes a missing copy an error; creating an empty database in its place would
    // hide the cause. The connection closes when the function returns.
    kerovane::db::Database copy(file, kerovane::db::Database::OpenMode::ExistingOnly);
    return contentOf(copy);
}

// Holds the clock at 08:05 UTC on 15 December 2026, which is 09:05 in the test's zone, so a copy
// made without moving the clock has a predictable name.
class SafetyCopiesTest : public kerovane::test::StoreTest {
protected:
    SafetyCopiesTest() { kerovane::setClockForTesting(at(2026, 12, 15, 8, 5)); }
    // The clock outlives the test object, so a fixed time left in place would reach the tests that
    // run next.
    ~SafetyCopiesTest() override { kerovane::setClockForTesting(std::nullopt); }

    // Not the "copies" folder, which holds the session's daily copy.
    std::filesystem::path folder() const { return dir() / "essai"; }

    void addClass(const std::string& name)
    {
        db().execute("INSERT INTO classes (name, school_year) VALUES (?, '2025-2026')", Json::array({name}));
    }

    // As a member it is destroyed after the destructor body, so the zone is put back even when a
    // test stops at a failed assertion.
    LocalTimeOneHourEast m_zone;
};

// Parsing is strict so that each copy has one spelling: the first of a minute has no number, the
// next one ends in -2, and a written -1 is refused, as are a month without its leading zero and an
// unknown reason.
TEST(SafetyCopyNames, SayWhenInLocalTimeAndWhyAndReadBack)
{
    const LocalTimeOneHourEast zone;
    // For names that are not copies only isCopy is compared; the remaining fields are fillers.
    const struct Case {
        std::string name;
        bool isCopy;
        std::string date, time;
        CopyReason reason;
        int sequence;
    } cases[] = {
        {"2026-12-15_0905_avant-restauration.sqlite", true, "2026-12-15", "09:05", CopyReason::BeforeRestore, 1},
        {"2026-12-15_0905_avant-restauration-2.sqlite", true, "2026-12-15", "09:05", CopyReason::BeforeRestore, 2},
        {"2026-01-31_2359_quotidienne.sqlite", true, "2026-01-31", "23:59", CopyReason::Daily, 1},
        {"2027-06-30_1200_avant-cloture.sqlite", true, "2027-06-30", "12:00", CopyReason::BeforeClosure, 1},
        {"2027-06-30_1200_manuelle-12.sqlite", true, "2027-06-30", "12:00", CopyReason::OnRequest, 12},
        {"2027-06-30_1200_manuelle.sqlite.tmp", false, "", "", CopyReason::OnRequest, 1},
        {"2027-06-30_1200_autre.sqlite", false, "", "", CopyReason::OnRequest, 1},
        {"2027-06-30_1200_manuelle-1.sqlite", false, "", "", CopyReason::OnRequest, 1},
        {"2027-6-30_1200_manuelle.sqlite", false, "", "", CopyReason::OnRequest, 1},
        {"bulletin_scolaire.sqlite", false, "", "", CopyReason::OnRequest, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto copy = parseCopyName(c.name);
        // Stops the test on a mismatch, because an empty result must not be dereferenced below.
        ASSERT_EQ(copy.has_value(), c.isCopy);
        if (!copy)
            continue;
        EXPECT_EQ(copy->date, c.date);
        EXPECT_EQ(copy->time, c.time);
        EXPECT_EQ(copy->reason, c.reason);
        EXPECT_EQ(copy->sequence, c.sequence);
    }
    // The name puts the year first so that names sort by date; people are shown the day first.
    EXPECT_EQ(copyMoment(*parseCopyName("2026-12-05_0905_quotidienne.sqlite")), "05/12/2026 à 09:05");
    EXPECT_EQ(reasonLabel(CopyReason::BeforeClosure), "avant clôture");
    EXPECT_EQ(reasonFromSlug("avant-cloture"), CopyReason::BeforeClosure);
}

TEST_F(SafetyCopiesTest, ACopyHoldsTheStateOfItsMomentUnderALocalTimeName)
{
    addClass("6e A");
    const Json before = contentOf(db());
    const SafetyCopy copy = makeCopy(db(), folder(), CopyReason::BeforeRestore, kerovane::now());
    // Added after the copy, so that the copy and the live database have to differ from here on.
    addClass("6e B");

    // 08:05 UTC is 09:05 one hour east.
    EXPECT_EQ(copy.name, "2026-12-15_0905_avant-restauration.sqlite");
    EXPECT_EQ(copy.size, std::filesystem::file_size(folder() / copy.name));
    EXPECT_EQ(contentOfFile(folder() / copy.name), before);
    // Shows that contentOf notices the added class; without this, the equality above could hold
    // for a comparison that sees nothing.
    EXPECT_NE(contentOf(db()), before);
    // A single self-contained file: nothing beside it, not even a temporary.
    const std::vector<std::string> files{copy.name};
    // The copy has been opened and closed again by now, so a journal left by making it or by
    // reading it would be listed too.
    std::vector<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        present.push_back(entry.path().filename().string());
    EXPECT_EQ(present, files);
}

TEST_F(SafetyCopiesTest, ASecondCopyOfTheSameMinuteNeverReplacesTheFirst)
{
    addClass("6e A");
    const SafetyCopy first = makeCopy(db(), folder(), CopyReason::BeforeRestore, kerovane::now());
    addClass("6e B");
    // The clock has not moved, so date, time and reason are the same and only the sequence number
    // can keep the names apart.
    const SafetyCopy second = makeCopy(db(), folder(), CopyReason::BeforeRestore, kerovane::now());

    EXPECT_EQ(second.name, "2026-12-15_0905_avant-restauration-2.sqlite");
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{second.name, first.name}));
    // One class in the first copy and two in the second: each kept its own moment, and the first
    // file was not written again.
    EXPECT_EQ(contentOfFile(folder() / first.name)["classes"].size(), 1u);
    EXPECT_EQ(contentOfFile(folder() / second.name)["classes"].size(), 2u);
}

TEST_F(SafetyCopiesTest, ACopyThatCannotBeWrittenSaysWhyAndLeavesNothing)
{
    // A file where the folder should be.
    std::ofstream(folder()) << "pas un dossier";
    EXPECT_EQ(messageOf([&] { makeCopy(db(), folder(), CopyReason::Daily, kerovane::now()); }),
              "La copie de sécurité n’a pas pu être faite : le dossier " + folder().string() +
                  " ne peut pas être créé.");
    // The file standing in the way is left alone, neither deleted nor turned into a folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder()));
}

// Each reason is counted on its own. Daily copies go by number alone; the others stay if they are
// recent or among the last five of their reason. From 16 September 12:00 to 15 December 12:00 is
// 14 + 31 + 30 + 15 = 90 days, which is the edge the table probes.
TEST(SafetyCopyPruning, KeepsTheLastDailyCopiesAndRecentOrLastFiveOthers)
{
    const LocalTimeOneHourEast zone;
    kerovane::test::TempDir dir;
    const TimePoint now = at(2026, 12, 15, 11, 0);  // 12:00 local
    const struct Case {
        std::string name;
        bool kept;
    } cases[] = {
        // Daily: the 14 newest, whatever their age.
        {"2026-12-15_0800_quotidienne.sqlite", true},
        {"2026-12-14_0800_quotidienne.sqlite", true},
        {"2026-12-13_0800_quotidienne.sqlite", true},
        {"2026-12-12_0800_quotidienne.sqlite", true},
        {"2026-12-11_0800_quotidienne.sqlite", true},
        {"2026-12-10_0800_quotidienne.sqlite", true},
        {"2026-12-09_0800_quotidienne.sqlite", true},
        {"2026-12-08_0800_quotidienne.sqlite", true},
        {"2026-12-07_0800_quotidienne.sqlite", true},
        {"2026-12-06_0800_quotidienne.sqlite", true},
        {"2026-12-05_0800_quotidienne.sqlite", true},
        {"2026-12-04_0800_quotidienne.sqlite", true},
        {"2026-11-04_0800_quotidienne.sqlite", true},
        {"2026-10-01_0800_quotidienne.sqlite", true},
        {"2026-09-30_0800_quotidienne.sqlite", false},
        {"2026-09-29_0800_quotidienne.sqlite", false},
        // Before a restore: seven, the two oldest beyond 90 days and
        // beyond the last five.
        {"2026-12-15_1100_avant-restauration-2.sqlite", true},
        {"2026-12-15_1100_avant-restauration.sqlite", true},
        {"2026-11-01_1000_avant-restauration.sqlite", true},
        {"2026-09-16_1200_avant-restauration.sqlite", true},  // 90 days to the minute
        {"2026-09-16_1159_avant-restauration.sqlite", true},  // fifth newest, older than 90 days
        {"2026-09-16_1158_avant-restauration.sqlite", false},
        {"2025-01-01_1000_avant-restauration.sqlite", false},
        // Before a closure: only two, both old: the last five always stay.
        {"2024-07-01_1000_avant-cloture.sqlite", true},
        {"2023-07-01_1000_avant-cloture.sqlite", true},
        // Made on request: counted on their own.
        {"2026-01-01_1000_manuelle.sqlite", true},
        // Not copies: never touched.
        {"2020-01-01_1000_autre.sqlite", true},
        {"notes.txt", true},
    };
    // The files are all written just now and hold a single letter, so age and reason can only come
    // from their names.
    for (const Case& c : cases)
        std::ofstream(dir / c.name) << "x";

    const std::vector<std::string> removed = pruneCopies(dir.path(), now);

    std::vector<std::string> expectedRemoved;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(dir / c.name), c.kept);
        if (!c.kept)
            expectedRemoved.push_back(c.name);
    }
    // Both lists are sorted because the order in which pruneCopies reports its removals is not
    // part of the check.
    std::sort(expectedRemoved.begin(), expectedRemoved.end());
    std::vector<std::string> sortedRemoved = removed;
    std::sort(sortedRemoved.begin(), sortedRemoved.end());
    EXPECT_EQ(sortedRemoved, expectedRemoved);
}

TEST(SafetyCopyDaily, TheFirstOpeningOfEachDayLeavesOneCopy)
{
    const LocalTimeOneHourEast zone;
    kerovane::test::TempDir dir;
    const auto file = dir / "bulletin_scolaire.sqlite";
    const auto folder = dir / "copies";
    // Each call stands for one run of the application: the clock is set first because openDatabase
    // makes the daily copy, and the session ends with the lambda.
    auto openAt = [&](TimePoint when) {
        kerovane::setClockForTesting(when);
        Session session(file);
        session.openDatabase();
        EXPECT_FALSE(session.dailyCopyFailure().has_value());
    };

    // In local time the openings are at 08:30 and 17:00 on the 15th, then 00:30 and 10:00 on the
    // 16th. The first of each day makes the copy, even when the database file has only just been
    // created.
    openAt(at(2026, 12, 15, 7, 30));
    openAt(at(2026, 12, 15, 16, 0));
    // 23:30 UTC is already the 16th one hour east.
    openAt(at(2026, 12, 15, 23, 30));
    openAt(at(2026, 12, 16, 9, 0));
    // There is no fixture here to release the clock, so the test does it itself.
    kerovane::setClockForTesting(std::nullopt);

    EXPECT_EQ(namesIn(folder),
              (std::vector<std::string>{"2026-12-16_0030_quotidienne.sqlite", "2026-12-15_0830_quotidienne.sqlite"}));
}

TEST(SafetyCopyDaily, AFailedDailyCopyIsReportedAndTheDatabaseStillOpens)
{
    kerovane::test::TempDir dir;
    // A plain file named copies keeps the session from creating its folder.
    std::ofstream(dir / "copies") << "pas un dossier";
    Session session(dir / "bulletin_scolaire.sqlite");
    // The failed copy must not reach the caller as an exception: the returned database answers
    // queries, and the reason is kept in dailyCopyFailure.
    EXPECT_NO_THROW(session.openDatabase().select("SELECT * FROM classes"));
    ASSERT_TRUE(session.dailyCopyFailure().has_value());
    EXPECT_TRUE(session.dailyCopyFailure()->starts_with("La copie de sécurité n’a pas pu être faite : "));
}

TEST_F(SafetyCopiesTest, RestoringACopyBringsBackItsRowsAndCopiesWhatItReplaces)
{
    addClass("6e A");
    const Json old = contentOf(db());
    const SafetyCopy chosen = makeCopy(db(), folder(), CopyReason::BeforeClosure, kerovane::now());
    addClass("6e B");
    db().execute("UPDATE schools SET name = 'Collège Nouveau' WHERE id = 1");
    const Json replaced = contentOf(db());

    // Moving the clock to 10:40 local time lets the name of the copy made by the restore show that
    // it belongs to the restore and not to the earlier copy.
    kerovane::setClockForTesting(at(2026, 12, 15, 9, 40));
    const SafetyCopy before = restoreCopy(db(), folder(), chosen.name, kerovane::now());

    EXPECT_EQ(contentOf(db()), old);
    EXPECT_EQ(before.name, "2026-12-15_1040_avant-restauration.sqlite");
    // restoreCopy returns the copy of what it replaced, so a restore can itself be undone.
    EXPECT_EQ(contentOfFile(folder() / before.name), replaced);
    // The connection goes on working after its file was replaced under it.
    addClass("6e C");
    // 6e A from the copy plus the new 6e C; 6e B went with the replaced state.
    EXPECT_EQ(db().select("SELECT name FROM classes ORDER BY id").size(), 2u);
    // And a second session on the file sees the restored state.
    kerovane::db::Database other(dir() / "bulletin_scolaire.sqlite", kerovane::db::Database::OpenMode::ExistingOnly);
    // A separate connection reads the file itself, so rows held only by the first connection would
    // not pass.
    EXPECT_EQ(other.select("SELECT name FROM schools")[0]["name"], old["schools"][0]["name"]);
}

// How a copy gets damaged: bytes changed on the disk, a file cut short, a
// file emptied.
using Damage = void (*)(const std::filesystem::path& file, std::uintmax_t size);

TEST_F(SafetyCopiesTest, ADamagedCopyIsRefusedAndNothingChanges)
{
    const struct Case {
        const char* what;
        Damage damage;
    } cases[] = {
        {"bytes changed where the classes' page begins",
         [](const std::filesystem::path& file, std::uintmax_t) {
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             const std::string content{std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>()};
             // An SQLite file stores its page size in bytes 16 and 17, high byte first: 0x10 0x00
             // is 4096. The casts keep bytes above 0x7F from turning negative.
             const std::size_t pageSize =
                 (static_cast<unsigned char>(content[16]) << 8) | static_cast<unsigned char>(content[17]);
             const std::size_t row = content.find("6e A");
             ASSERT_NE(row, std::string::npos);
             // Rounds down to the start of the page holding the row: with pages of 4096, offset
             // 9000 gives 9000 / 4096 * 4096 = 8192. The garbage then covers the page's own
             // header, and the file keeps its length.
             bytes.seekp(static_cast<std::streamoff>(row / pageSize * pageSize));
             const std::string garbage(64, '\xA5');
             bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
         }},
        {"cut to half its length",
         [](const std::filesystem::path& file, std::uintmax_t size) { std::filesystem::resize_file(file, size / 2); }},
        {"emptied", [](const std::filesystem::path& file, std::uintmax_t) { std::filesystem::resize_file(file, 0); }},
        {"its header overwritten",
         [](const std::filesystem::path& file, std::uintmax_t) {
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             // The count is in bytes, and the curved apostrophe takes three of them in UTF-8. They
             // cover the 16-byte signature by which SQLite knows its files.
             bytes.write("Ceci n’est pas une base", 24);
         }},
    };
    addClass("6e A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty folder, with the clock still, gives each case a copy of the same
        // name without a sequence number.
        std::filesystem::remove_all(folder());
        const SafetyCopy chosen = makeCopy(db(), folder(), CopyReason::Daily, kerovane::now());
        // Makes the live state differ from the copy, so even a partial restore would show in the
        // comparison below.
        addClass(std::string("autre ") + c.what);
        const Json current = contentOf(db());
        c.damage(folder() / chosen.name, chosen.size);
        const std::string message = messageOf([&] { restoreCopy(db(), folder(), chosen.name, kerovane::now()); });
        EXPECT_TRUE(message.starts_with("La copie du 15/12/2026 à 09:05 est endommagée : elle n’a pas été restaurée "
                                        "et rien n’a changé ("))
            << message;
        EXPECT_EQ(contentOf(db()), current);
        // Only the damaged copy is there: the check comes before the current state is copied.
        EXPECT_EQ(namesIn(folder()), std::vector<std::string>{chosen.name});
    }
}

TEST_F(SafetyCopiesTest, OnlyACopyOfTheFolderCanBeRestored)
{
    // The first is a well-formed name with no file behind it. The second leads out of the folder
    // to the live database, which exists and must be refused all the same.
    const struct Case {
        std::string name;
    } cases[] = {{"2026-12-15_0905_quotidienne.sqlite"}, {"../bulletin_scolaire.sqlite"}, {""}};
    // The folder has to exist, so that the refusal is about the name and not about a missing
    // folder.
    std::filesystem::create_directories(folder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf([&] { restoreCopy(db(), folder(), c.name, kerovane::now()); }),
                  "Copie de sécurité introuvable : " + c.name + ".");
    }
    EXPECT_TRUE(listCopies(folder()).empty());
}

}  // namespace
