// The bank page's search over a decade of a big school: 120,000 cards in
// ten years (12,000 in the active one: 40 classes of 100 pupils, three
// terms), each with an 8 KB stored PDF, so the file weighs about a gigabyte.
// One iteration is one request through the router, as a keystroke of the
// search field sends it after its delay.
//
// - BM_BankList: GET /bulletin-bank/list, what the page sends (no PDFs).
// - BM_BankSearchWithPdfs: GET /bulletin-bank, the same entries with their
//   PDFs, for comparison.
// - BM_BankListWithoutIndex: the listing with the listing index dropped, to
//   show what the index buys.
//
// Building the file takes a while (about a gigabyte written) before the
// first result. Quote medians:
//
//   ./build/bench/bank_search_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <string>

#include "actions/router.h"
#include "database/database.h"
#include "store/years.h"
#include "support/school_generator.h"

namespace {

using kerovane::Json;

constexpr int kYears = 10;
constexpr int kClasses = 40;
constexpr int kStudentsPerClass = 100;
constexpr std::array<const char*, 3> kTerms{"Trimestre 1", "Trimestre 2", "Trimestre 3"};
constexpr std::size_t kPdfBytes = 8 * 1024;

constexpr std::array<const char*, 12> kLastNames{"RAKOTO",      "RABE",       "RANDRIA",   "RASOA",
                                                 "ANDRIANA",    "RAZAFY",     "RAHARISON", "RAVELO",
                                                 "RAMANANTSOA", "RABEARISOA", "RASOLO",    "RANAIVO"};
constexpr std::array<const char*, 10> kFirstNames{"Hery",  "Voahirana", "Tiana", "Fanja", "Mialy",
                                                  "Njaka", "Soa",       "Aina",  "Bako",  "Lova"};

class Bank {
public:
    Bank()
    {
        kerovane::db::Database& db = m_database.db();
        const std::string activeYear = kerovane::store::resolveActiveYear(db)["name"];
        std::mt19937 random(7);
        std::string pdf = "data:application/pdf;filename=generated.pdf;base64,";
        while (pdf.size() < kPdfBytes)
            pdf += static_cast<char>('A' + random() % 26);
        kerovane::db::Transaction transaction(db);
        long long student = 0;
        for (int y = 0; y < kYears; ++y) {
            // The active year last, as the newest.
            const std::string year =
                y == kYears - 1 ? activeYear : std::to_string(2016 + y) + "-" + std::to_string(2017 + y);
            for (int c = 0; c < kClasses; ++c) {
                const std::string className = std::to_string(6 + c % 7) + "ème " + static_cast<char>('A' + c / 7);
                for (int p = 0; p < kStudentsPerClass; ++p) {
                    ++student;
                    const std::string name = std::string(kLastNames[random() % kLastNames.size()]) + " " +
                                             kFirstNames[random() % kFirstNames.size()];
                    for (const char* term : kTerms)
                        db.execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, "
                                   "class_name, school_year, average, rank, pdf_data) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?)",
                                   Json::array({student, y * kClasses + c + 1, term, name, className, year,
                                                static_cast<double>(random() % 2000) / 100.0, p + 1, pdf}));
                }
            }
        }
        transaction.commit();
        m_database.reopen();
    }

    Json request(const std::string& path)
    {
        return kerovane::actions::dispatchAction(m_database.session(), {path, "GET", Json()});
    }
    kerovane::db::Database& db() { return m_database.db(); }

private:
    kerovane::bench::BenchDatabase m_database;
};

Bank& bank()
{
    static const std::unique_ptr<Bank> instance = std::make_unique<Bank>();
    return *instance;
}

void run(benchmark::State& state, const std::string& path)
{
    Bank& b = bank();
    size_t rows = 0;
    for (auto _ : state)
        rows = b.request(path).size();
    state.counters["rows"] = static_cast<double>(rows);
}

// The searches of a user typing: everything, one letter (matches nearly
// everything), a name, nothing found.
constexpr std::array<const char*, 4> kSearches{"", "a", "rak", "zzz"};

void BM_BankList(benchmark::State& state)
{
    run(state, std::string("/bulletin-bank/list?search=") + kSearches[static_cast<size_t>(state.range(0))]);
}
BENCHMARK(BM_BankList)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_BankSearchWithPdfs(benchmark::State& state)
{
    run(state, std::string("/bulletin-bank?search=") + kSearches[static_cast<size_t>(state.range(0))]);
}
BENCHMARK(BM_BankSearchWithPdfs)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BankListWithoutIndex(benchmark::State& state)
{
    Bank& b = bank();
    b.db().execute("DROP INDEX IF EXISTS bulletin_bank_listing");
    run(state, std::string("/bulletin-bank/list?search=") + kSearches[static_cast<size_t>(state.range(0))]);
    b.db().execute("CREATE INDEX IF NOT EXISTS bulletin_bank_listing ON bulletin_bank (school_year, class_name, "
                   "period, rank DESC, student_name, student_id, class_id, average, created_at, updated_at)");
}
BENCHMARK(BM_BankListWithoutIndex)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
