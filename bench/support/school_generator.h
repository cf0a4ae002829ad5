#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "common/json.h"

namespace kerovane::db {
class Database;
}
namespace kerovane::store {
class Session;
}

namespace kerovane::bench {

// A database file in a fresh temporary folder, opened as the application
// opens it, removed with the folder at the end.
class BenchDatabase {
public:
    BenchDatabase();
    ~BenchDatabase();
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    store::Session& session() { return *m_session; }
    db::Database& db();

    // Closes the file (merging the write-ahead log into it) and opens it
    // again, as the next start of the application finds it.
    void reopen();

private:
    std::filesystem::path m_folder;
    std::unique_ptr<store::Session> m_session;
};

struct SchoolShape {
    int classes = 60;
    int studentsPerClass = 50;
    int subjectsPerClass = 12;
    int terms = 3;  // grades and term records for "Trimestre 1".."3"
    std::size_t photoBytes = 30 * 1024;  // length of each pupil's data URI
};

// Fills the active year with classes, pupils (each with a photo), their
// enrolments, subjects, grades and term records, in one transaction.
void populateSchool(db::Database& db, const SchoolShape& shape);

// Ten years of a large school: nine past years and the active one, each of
// 60 classes of 50 pupils with 12 subjects and three terms of grades and term
// records, pupils staying two and a half years on average (15,000 pupils with
// photos in all, 3,000 in the active year), and four stored report cards for
// every pupil of every year (120,000 cards).
void populateDecade(db::Database& db);

// The file of a generated school, made by `populate` on first use in a folder
// kept between runs ($KEROVANE_BENCH_CACHE, else kerovane-bench-schools in
// the temporary folder) and reused as it is by later runs; remove the folder
// after changing a generator.
std::filesystem::path schoolFile(std::string_view name, const std::function<void(db::Database&)>& populate);

// A POST /grades/bulk body for every pupil and subject of `classId` and
// `period`; `seed` varies the grades between calls.
Json gradeItemsForClass(db::Database& db, long long classId, const char* period, int seed);

}  // namespace kerovane::bench
