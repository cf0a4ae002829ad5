// Safety copies of a large database: the online backup into a new file, its
// integrity check and its flush to the disk (what every restore and closure
// waits for), then the restore of such a copy into the open database.
//
// The argument is the database's size in megabytes (1 MiB rows of random
// bytes added to a fresh store). The wanted bound: a 100 MB copy under 2 s.
// The machine is shared: read the medians.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "common/clock.h"
#include "database/database.h"
#include "store/safety_copies.h"
#include "store/session.h"

namespace {

namespace store = kerovane::store;

class LargeStore {
public:
    explicit LargeStore(int megabytes)
        : m_folder(std::filesystem::temp_directory_path() /
                   ("kerovane-copies-bench-" + std::to_string(std::random_device{}()))),
          m_session((std::filesystem::create_directories(m_folder), m_folder / "ecole.sqlite"))
    {
        kerovane::db::Database& db = m_session.openDatabase();
        db.execute("CREATE TABLE bench_padding (data BLOB)");
        db.execute("BEGIN");
        for (int i = 0; i < megabytes; ++i)
            db.execute("INSERT INTO bench_padding VALUES (randomblob(1048576))");
        db.execute("COMMIT");
        m_session.checkpoint();
    }
    ~LargeStore()
    {
        m_session.close();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    kerovane::db::Database& db() { return m_session.openDatabase(); }
    std::filesystem::path copies() const { return m_folder / "bench-copies"; }

private:
    std::filesystem::path m_folder;
    store::Session m_session;
};

void BM_MakeCopy(benchmark::State& state)
{
    LargeStore school(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const store::SafetyCopy copy =
            store::makeCopy(school.db(), school.copies(), store::CopyReason::OnRequest, kerovane::now());
        state.PauseTiming();
        state.counters["copy_MB"] = static_cast<double>(copy.size) / (1024.0 * 1024.0);
        std::filesystem::remove(school.copies() / copy.name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeCopy)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_RestoreCopy(benchmark::State& state)
{
    LargeStore school(static_cast<int>(state.range(0)));
    const store::SafetyCopy chosen =
        store::makeCopy(school.db(), school.copies(), store::CopyReason::OnRequest, kerovane::now());
    for (auto _ : state) {
        // Checks the chosen copy, copies the current state, then replaces it.
        const store::SafetyCopy before = store::restoreCopy(school.db(), school.copies(), chosen.name, kerovane::now());
        state.PauseTiming();
        std::filesystem::remove(school.copies() / before.name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestoreCopy)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
