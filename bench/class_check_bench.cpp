// Checking a class before printing, as the bulletin page and `kerovane-cli
// check` ask for it: the class computed and every card measured on its paper.
// A class of 200 pupils and 15 subjects, each with an observation and a
// general appreciation of a few lines; the 50-pupil run shows the cost grows
// with the pupils and no faster. Reads no database: the SQL half is
// compute_bench's.
#include <benchmark/benchmark.h>

#include <string>

#include "bulletins/class_check.h"
#include "store/settings.h"

namespace {

using kerovane::Json;
using kerovane::bulletins::ClassData;

constexpr int kSubjects = 15;

ClassData makeClass(int students)
{
    ClassData data;
    data.school = {{"name", "Lycée d’Antsirabe"}, {"motto", "Savoir et servir"}, {"logo", ""}};
    data.settings = kerovane::store::normalizeSettings(Json::object());
    data.schoolClass = {{"id", 1}, {"name", "3e A"}, {"school_year", "2025-2026"}, {"cycle", "Collège"}};
    data.period = "Trimestre 1";
    data.students = Json::array();
    data.subjects = Json::array();
    data.grades = Json::array();
    data.termRecords = Json::array();
    for (int j = 0; j < kSubjects; ++j)
        data.subjects.push_back({{"id", j + 1}, {"name", "Matière " + std::to_string(j)}, {"coefficient", 1 + j % 4}});
    for (int i = 0; i < students; ++i) {
        data.students.push_back({{"id", i + 1},
                                 {"last_name", "RAKOTOMALALA " + std::to_string(i)},
                                 {"first_name", "Hery Tiana"},
                                 {"matricule", "M-" + std::to_string(i)}});
        for (int j = 0; j < kSubjects; ++j)
            if ((i + j) % 29 != 0)  // a few missing grades, as in a real class
                data.grades.push_back(
                    {{"student_id", i + 1},
                     {"subject_id", j + 1},
                     {"grade", (i * 7 + j * 3) % 41 / 2.0},
                     {"observation", j % 3 == 0 ? "Travail sérieux, peut mieux faire à l’oral" : ""}});
        data.termRecords.push_back(
            {{"student_id", i + 1},
             {"conduct", "Bonne"},
             {"general_appreciation", "Un trimestre sérieux et régulier ; les résultats progressent, il faut "
                                      "maintenant soigner la présentation des copies et réviser plus tôt."}});
    }
    return data;
}

void checkClass(benchmark::State& state)
{
    const ClassData data = makeClass(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto findings = kerovane::bulletins::checkClass(data);
        benchmark::DoNotOptimize(findings);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(checkClass)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
