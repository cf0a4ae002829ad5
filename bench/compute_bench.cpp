// Computing a class's report cards from a database file, as the bulletin page
// asks for them: a class of 80 pupils and 15 subjects, "Annuel" reading the
// three terms' grades (3,600 grade rows). The 320-pupil run shows whether the
// cost grows with the rows read and no faster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bulletins/compute.h"
#include "database/database.h"
#include "store/session.h"

namespace {

using kerovane::Json;
namespace fs = std::filesystem;

constexpr int kSubjects = 15;

class BenchDatabase {
public:
    // The clock reading in the folder name keeps successive instances apart. The comma expression
    // creates the folder before the session opens a path in it.
    explicit BenchDatabase(int students)
        : m_dir(fs::temp_directory_path() /
                ("kerovane-compute-bench-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))),
          m_session((fs::create_directories(m_dir), m_dir / "bulletin_scolaire.sqlite"))
    {
        auto& db = m_session.openDatabase();
        kerovane::db::Transaction transaction(db);
        m_classId = db.execute("INSERT INTO classes (name, school_year) VALUES ('3e A', '2025-2026')").lastInsertId;
        // Ids are kept as the database gave them, so the grades point at real subjects whatever
        // numbering it uses.
        std::vector<std::int64_t> subjects;
        for (int j = 0; j < kSubjects; ++j)
            subjects.push_back(db.execute("INSERT INTO subjects (class_id, name, coefficient, sort_order) "
                                          "VALUES (?, ?, ?, ?)",
                                          Json::array({m_classId, "Matière " + std::to_string(j), 1 + j % 4, j}))
                                   .lastInsertId);
        // Last names are numbered out of insertion order: with 80 pupils, i = 1, 2, 3 give 37, 74,
        // 31. As 37 shares no factor with 80 or 320, no number repeats at either size.
        for (int i = 0; i < students; ++i) {
            const auto student =
                db.execute("INSERT INTO students (first_name, last_name) VALUES (?, ?)",
                           Json::array({"Prénom " + std::to_string(i), "Nom " + std::to_string((i * 37) % students)}))
                    .lastInsertId;
            db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, '2025-2026')",
                       Json::array({student, m_classId}));
            // Term records also cover "Annuel", while grades exist for the three terms alone.
            for (const char* term : {"Trimestre 1", "Trimestre 2", "Trimestre 3", "Annuel"})
                db.execute("INSERT INTO term_records (student_id, class_id, period, conduct) VALUES (?, ?, ?, 'Bonne')",
                           Json::array({student, m_classId, term}));
            // The remainder is taken in integers and then halved, so grades run from 0 to 20 in
            // half points: i = 10 and j = 5 give 85 % 41 = 3, stored as 1.5. Every third subject
            // carries an observation.
            for (const char* term : {"Trimestre 1", "Trimestre 2", "Trimestre 3"})
                for (int j = 0; j < kSubjects; ++j)
                    db.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation) "
                               "VALUES (?, ?, ?, ?, ?, ?)",
                               Json::array({student, m_classId, subjects[static_cast<size_t>(j)], term,
                                            (i * 7 + j * 3) % 41 / 2.0, j % 3 == 0 ? "Peut mieux faire" : ""}));
        }
        transaction.commit();
    }
    ~BenchDatabase()
    {
        // Closing comes before removal so the folder holds no open database; a removal error is
        // ignored, since a destructor must not throw.
        m_session.close();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    kerovane::db::Database& db() { return m_session.openDatabase(); }
    std::int64_t classId() const { return m_classId; }

private:
    // Must stay declared before m_session, whose initialiser reads it.
    fs::path m_dir;
    kerovane::store::Session m_session;
    std::int64_t m_classId = 0;
};

void computeClass(benchmark::State& state, const char* period)
{
    // A new database is built on each call, so also for each repetition, but before the timed
    // loop. Only the computation and the freeing of its result are measured.
    BenchDatabase data(static_cast<int>(state.range(0)));
    const Json classId = std::to_string(data.classId());
    for (auto _ : state) {
        Json set = kerovane::bulletins::computeBulletins(data.db(), classId, period);
        benchmark::DoNotOptimize(set);
    }
    state.counters["pupils"] = static_cast<double>(state.range(0));
}

void BM_ComputeAnnual(benchmark::State& state)
{
    computeClass(state, "Annuel");
}
void BM_ComputeTerm(benchmark::State& state)
{
    // One term holds a third of the grades, 1,200 rows for 80 pupils, which gives a figure to set
    // against the annual run.
    computeClass(state, "Trimestre 2");
}

// No iteration count is fixed, so the library picks one. From 80 to 320 pupils the grade rows go
// from 3,600 to 14,400, so linear cost shows as about four times the time.
BENCHMARK(BM_ComputeAnnual)
    ->Arg(80)
    ->Arg(320)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ComputeTerm)->Arg(80)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
