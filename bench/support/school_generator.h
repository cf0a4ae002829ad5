#pragma once

#include <filesystem>
#include <memory>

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
    int pupilsPerClass = 50;
    int subjectsPerClass = 12;
    int terms = 3;  // grades and term records for "Trimestre 1".."3"
    std::size_t photoBytes = 30 * 1024;  // length of each pupil's data URI
};

// Fills the active year with classes, pupils (each with a photo), their
// enrolments, subjects, grades and term records, in one transaction.
void populateSchool(db::Database& db, const SchoolShape& shape);

// A POST /grades/bulk body for every pupil and subject of `classId` and
// `period`; `seed` varies the grades between calls.
Json gradeItemsForClass(db::Database& db, long long classId, const char* period, int seed);

}  // namespace kerovane::bench
