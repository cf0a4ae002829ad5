// Export and restore of large schools: every stored card is a PDF inside the
// backup, so a school's document runs to hundreds of megabytes.
//
// Arguments are the size of the generated school in megabytes of stored PDF
// (one 1 MiB card per megabyte, plus 4 pupils with 8 subjects x 3 terms of
// grades per megabyte). Times should grow linearly with the argument.
//
// peak_rss_MB is the process's peak so far; to measure one operation alone run
// it by itself, for example
//   /usr/bin/time -v ./build/bench/backup_bench --benchmark_filter='BM_Import/100'
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "database/database.h"
#include "store/backup.h"
#include "store/session.h"

namespace {

using kerovane::Json;
namespace store = kerovane::store;

// Size of one card's whole data URI text, 1,048,576 characters with its prefix, so the PDF it
// would decode to is about a quarter smaller. The same figure turns the benchmark argument into
// bytes in report().
constexpr size_t kCardBytes = 1 << 20;

double peakRssMegabytes()
{
    // On Linux ru_maxrss is in kilobytes, hence the single division by 1024. It is a high-water
    // mark that never falls, so a benchmark run after a larger one shows the larger one's peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A school of the given size in its own folder, generated once per size.
class School {
public:
    // The comma expression creates the folder before the session gets a path inside it. It reads
    // m_folder, which is ready only because that member is declared before m_session.
    explicit School(int megabytes)
        : m_folder(std::filesystem::temp_directory_path() /
                   ("kerovane-backup-bench-" + std::to_string(std::random_device{}()))),
          m_session((std::filesystem::create_directories(m_folder), m_folder / "ecole.sqlite"))
    {
        fill(m_session.openDatabase(), megabytes);
    }
    ~School()
    {
        // The session is closed first so that the database file is no longer in use when its
        // folder goes. The error_code overload keeps a failed removal from throwing out of the
        // destructor.
        m_session.close();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    kerovane::db::Database& db() { return m_session.openDatabase(); }
    std::filesystem::path file(const char* name) const { return m_folder / name; }

private:
    static void fill(kerovane::db::Database& db, int megabytes)
    {
        // One transaction spans all the inserts, which spares SQLite a commit per row.
        kerovane::db::Transaction transaction(db);
        const auto classId =
            db.execute("INSERT INTO classes (name, school_year) VALUES ('TERMINALE', '2025-2026')").lastInsertId;
        // The grades below use s itself as subject_id, so they count on these rows getting ids 1
        // to 8 in the new database.
        for (int s = 1; s <= 8; ++s)
            db.execute("INSERT INTO subjects (class_id, name, coefficient, sort_order) VALUES (?, ?, 2, ?)",
                       Json::array({classId, "MATIERE " + std::to_string(s), s}));
        const char* periods[] = {"Trimestre 1", "Trimestre 2", "Trimestre 3"};
        for (int p = 0; p < 4 * megabytes; ++p) {
            const auto studentId =
                db.execute("INSERT INTO students (matricule, first_name, last_name, photo) VALUES (?, 'Élève', ?, ?)",
                           Json::array({std::to_string(p), "NOM " + std::to_string(p),
                                        "data:image/jpeg;base64," + std::string(2000, 'Q')}))
                    .lastInsertId;
            db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, '2025-2026')",
                       Json::array({studentId, classId}));
            // Grades depend only on pupil and subject, so each run builds the same ones: p = 2 and
            // s = 3 give 17 % 21 + 0.5 = 17.5 in all three terms.
            for (int s = 1; s <= 8; ++s)
                for (const char* period : periods)
                    db.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation) "
                               "VALUES (?, ?, ?, ?, ?, 'Assez bien')",
                               Json::array({studentId, classId, s, period, (p * 7 + s) % 21 + 0.5}));
        }
        std::string card = "data:application/pdf;base64,";
        // The fixed seed makes the card text the same on every run. The prefix takes 28
        // characters, so the loop adds 1,048,548 letters; % 64 leaves out the terminating null of
        // alphabet.
        std::mt19937 random(42);
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        while (card.size() < kCardBytes)
            card += alphabet[random() % 64];
        for (int b = 0; b < megabytes; ++b) {
            card[40] = alphabet[b % 64];  // no two cards alike
            db.execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, "
                       "school_year, average, rank, pdf_data) VALUES (?, ?, 'Trimestre 1', ?, 'TERMINALE', "
                       "'2025-2026', 12.5, ?, ?)",
                       Json::array({b + 1, classId, "NOM " + std::to_string(b), b + 1, card}));
        }
        transaction.commit();
    }

    std::filesystem::path m_folder;
    store::Session m_session;
};

// Schools stay in the static map until the process exits, so benchmarks and repetitions of one
// size share a database, and generating it falls outside the timed loops.
School& school(int megabytes)
{
    static std::map<int, std::unique_ptr<School>> schools;
    auto& slot = schools[megabytes];
    if (!slot)
        slot = std::make_unique<School>(megabytes);
    return *slot;
}

void report(benchmark::State& state)
{
    // Counts card text only, not grades, photos or JSON syntax: one iteration at size 25 is
    // 26,214,400 bytes. It must run after the timed loop, when the iteration count is final.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) *
                            static_cast<int64_t>(kCardBytes));
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}

void BM_Export(benchmark::State& state)
{
    School& s = school(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The document is local to the loop body, so freeing it is timed along with building it.
        Json document = store::exportBackup(s.db());
        benchmark::DoNotOptimize(document);
    }
    report(state);
}

void BM_Import(benchmark::State& state)
{
    School& s = school(static_cast<int>(state.range(0)));
    // The export is untimed but still counts in peak_rss_MB, even when this benchmark runs alone.
    // Its result goes back into the database it came from.
    const Json document = store::exportBackup(s.db());
    for (auto _ : state)
        store::importBackup(s.db(), document);
    report(state);
}

void BM_WriteFile(benchmark::State& state)
{
    School& s = school(static_cast<int>(state.range(0)));
    const Json document = store::exportBackup(s.db());
    for (auto _ : state)
        store::writeBackupFile(s.file("sauvegarde.json"), document);
    report(state);
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(s.file("sauvegarde.json"))) / (1024.0 * 1024.0);
}

void BM_ReadFile(benchmark::State& state)
{
    School& s = school(static_cast<int>(state.range(0)));
    // Writes its own file, so this benchmark also works when a filter leaves BM_WriteFile out. The
    // exported document is a temporary, freed before the timed reads.
    store::writeBackupFile(s.file("lecture.json"), store::exportBackup(s.db()));
    for (auto _ : state) {
        Json document = store::readBackupFile(s.file("lecture.json"));
        benchmark::DoNotOptimize(document);
    }
    report(state);
}

void sizes(benchmark::internal::Benchmark* b)
{
    // Each repetition is a single pass, and only aggregates over the five, such as mean and
    // median, are printed.
    b->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
    b->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Export)->Apply(sizes);
BENCHMARK(BM_Import)->Apply(sizes);
BENCHMARK(BM_WriteFile)->Apply(sizes);
BENCHMARK(BM_ReadFile)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
