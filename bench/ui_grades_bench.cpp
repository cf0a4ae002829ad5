// The grade and conduct pages with a big class: 80 pupils and 15 subjects
// (2,400 grade cells, each with an observation, for each of three terms), in
// a school of twelve classes whose grades all come with every window state. What
// matters is the work left on the interface thread: opening the page,
// taking in the reloaded window state after a save, scrolling, typing, pasting.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench/ui_grades_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>

#include "actions/router.h"
#include "database/database.h"
#include "shell/database_worker.h"
#include "store/session.h"
#include "support/bench_main.h"
#include "ui/frame/app_frame.h"
#include "ui/pages/grades/grades_page.h"
#include "ui/qt_dialogs.h"
#include "ui/widgets/entry_grid.h"
#include "window/open_window.h"

using namespace kerovane;

namespace {

constexpr int kBigStudents = 80;
constexpr int kBigSubjects = 15;
constexpr int kOtherClasses = 11;
constexpr int kOtherStudents = 40;
constexpr int kOtherSubjects = 12;
const char* const kTerms[] = {"Trimestre 1", "Trimestre 2", "Trimestre 3"};

// Nobody answers a question during a run: the unsaved edits the typing and
// pasting runs leave behind are dropped when the next run leaves the page.
class AnsweringDialogs : public ui::QtDialogs {
public:
    bool confirm(QWidget*, const QString&, const QString&) override { return true; }
};

struct School {
    QTemporaryDir dir;
    std::filesystem::path file;
    AnsweringDialogs dialogs;
    std::unique_ptr<bench::OpenWindow> window;
    ui::AppFrame* frame = nullptr;
    shell::DatabaseWorker* worker = nullptr;
    long long grades = 0;

    School()
    {
        file = dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString();
        {
            store::Session session(file);
            db::Database& db = session.openDatabase();
            db::Transaction transaction(db);
            const Json year = db.select("SELECT name FROM academic_years WHERE is_active=1")[0]["name"];
            int matricule = 0;
            for (int c = 0; c <= kOtherClasses; ++c) {
                const bool big = c == 0;
                const long long classId =
                    db.execute("INSERT INTO classes (name, school_year, sort_order) VALUES (?, ?, ?)",
                               Json::array({"Classe " + std::to_string(c + 1), year, c}))
                        .lastInsertId;
                std::vector<long long> subjects;
                for (int s = 0; s < (big ? kBigSubjects : kOtherSubjects); ++s)
                    subjects.push_back(
                        db.execute("INSERT INTO subjects (class_id, name, coefficient, sort_order) "
                                   "VALUES (?, ?, ?, ?)",
                                   Json::array({classId, "MATIERE " + std::to_string(s + 1), 1 + s % 4, s}))
                            .lastInsertId);
                for (int p = 0; p < (big ? kBigStudents : kOtherStudents); ++p) {
                    ++matricule;
                    const long long student =
                        db.execute("INSERT INTO students (matricule, first_name, last_name) VALUES (?, ?, ?)",
                                   Json::array({std::to_string(matricule), "Prénom " + std::to_string(p),
                                                "NOM " + std::to_string(matricule)}))
                            .lastInsertId;
                    db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                               Json::array({student, classId, year}));
                    for (const char* term : kTerms) {
                        for (size_t s = 0; s < subjects.size(); ++s) {
                            db.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, "
                                       "observation) VALUES (?, ?, ?, ?, ?, ?)",
                                       Json::array({student, classId, subjects[s], term,
                                                    double((p * 7 + s * 3) % 41) / 2,
                                                    (p + s) % 3 == 0 ? "Peut mieux faire" : ""}));
                            ++grades;
                        }
                        db.execute("INSERT INTO term_records (student_id, class_id, period, conduct, absences, "
                                   "delays, general_appreciation) VALUES (?, ?, ?, 'Bonne', ?, 0, ?)",
                                   Json::array({student, classId, term, p % 5, "Travail régulier."}));
                    }
                }
            }
            transaction.commit();
            session.close();
        }
        window = std::make_unique<bench::OpenWindow>(file, dialogs);
        frame = &window->frame();
        worker = &window->worker();
    }

    // What the next frames do: the pending layouts (a change of size reaches
    // the outer layouts one turn of the event loop at a time), then the
    // repaint of whatever changed into the window's backing store.
    void drawFrame()
    {
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
    }

    ui::GradesPage* gradesPage()
    {
        if (frame->currentPageKey() != QLatin1String("grades")) {
            frame->setPage(QStringLiteral("grades"));
            drawFrame();
        }
        return static_cast<ui::GradesPage*>(frame->currentPage());
    }
};

School& school()
{
    static School instance;
    return instance;
}

// A key pressed and released, as the keyboard sends it.
void press(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &up);
}

void repeatedly(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Interface thread: from the navigation click to the drawn page, the big
// class shown.
void BM_OpenGradesPage(benchmark::State& state)
{
    ui::AppFrame& frame = *school().frame;
    for (auto _ : state) {
        state.PauseTiming();
        frame.setPage(QStringLiteral("dashboard"));
        school().drawFrame();
        state.ResumeTiming();
        frame.setPage(QStringLiteral("grades"));
        school().drawFrame();
    }
    const auto* page = static_cast<ui::GradesPage*>(frame.currentPage());
    state.counters["cells"] = double(page->sheet().students().size() * page->sheet().subjects().size());
    state.counters["grades"] = double(school().grades);
}
BENCHMARK(BM_OpenGradesPage)->Apply(repeatedly);

// For comparison: the dashboard, a page of a few widgets.
void BM_OpenDashboard(benchmark::State& state)
{
    ui::AppFrame& frame = *school().frame;
    for (auto _ : state) {
        state.PauseTiming();
        frame.setPage(QStringLiteral("years"));
        school().drawFrame();
        state.ResumeTiming();
        frame.setPage(QStringLiteral("dashboard"));
        school().drawFrame();
    }
}
BENCHMARK(BM_OpenDashboard)->Apply(repeatedly);

// Interface thread: the window state reloaded after a save arrives while the
// page is open, scrolled to the middle of the grid; the grid is made again
// from it and drawn.
void BM_RebuildAfterSave(benchmark::State& state)
{
    ui::GradesPage* page = school().gradesPage();
    QScrollBar* bar = page->groupedGrid()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    school().drawFrame();
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<const actions::WindowState> next = school().window->reloadedState();
        state.ResumeTiming();
        school().frame->showLoadedState(std::move(next));
        school().drawFrame();
    }
}
BENCHMARK(BM_RebuildAfterSave)->Apply(repeatedly);

// Interface thread: one screen further down the grid, then one to the right.
void BM_ScrollOneScreen(benchmark::State& state)
{
    ui::EntryGrid* grid = school().gradesPage()->groupedGrid();
    QScrollBar* down = grid->verticalScrollBar();
    QScrollBar* across = grid->horizontalScrollBar();
    down->setValue(0);
    school().drawFrame();
    bool vertical = true;
    for (auto _ : state) {
        QScrollBar* bar = vertical ? down : across;
        const int step = vertical ? grid->viewport()->height() : grid->viewport()->width();
        bar->setValue(bar->value() + step > bar->maximum() ? 0 : bar->value() + step);
        school().drawFrame();
        vertical = !vertical;
    }
}
BENCHMARK(BM_ScrollOneScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Interface thread: a grade typed over a cell and Enter, to the cell below.
void BM_TypeOneGrade(benchmark::State& state)
{
    ui::EntryGrid* grid = school().gradesPage()->groupedGrid();
    grid->setFocus();
    grid->setCurrentInput(grid->model()->index(0, 0), 0);
    school().drawFrame();
    for (auto _ : state) {
        if (grid->currentIndex().row() == grid->model()->rowCount() - 1)
            grid->setCurrentInput(grid->model()->index(0, grid->currentIndex().column()), 0);
        press(grid, Qt::Key_1, QStringLiteral("1"));
        press(grid->openEditor(), Qt::Key_4, QStringLiteral("4"));
        press(grid->openEditor(), Qt::Key_Return);
        school().drawFrame();
    }
}
BENCHMARK(BM_TypeOneGrade)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

// Interface thread: the whole class pasted from a spreadsheet (80 lines of
// 15 grades with decimal commas) and drawn.
void BM_PasteWholeClass(benchmark::State& state)
{
    ui::EntryGrid* grid = school().gradesPage()->groupedGrid();
    QString block;
    for (int p = 0; p < kBigStudents; ++p) {
        for (int s = 0; s < kBigSubjects; ++s)
            block += QStringLiteral("%1,5%2")
                         .arg((p + s) % 20)
                         .arg(s + 1 < kBigSubjects ? QStringLiteral("\t") : QStringLiteral("\r\n"));
    }
    for (auto _ : state) {
        grid->setCurrentInput(grid->model()->index(0, 0), 0);
        grid->pasteText(block);
        school().drawFrame();
    }
}
BENCHMARK(BM_PasteWholeClass)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Interface thread: the conduct page of the big class opened and drawn.
void BM_OpenConductPage(benchmark::State& state)
{
    ui::AppFrame& frame = *school().frame;
    for (auto _ : state) {
        state.PauseTiming();
        frame.setPage(QStringLiteral("dashboard"));
        school().drawFrame();
        state.ResumeTiming();
        frame.setPage(QStringLiteral("conduct"));
        school().drawFrame();
    }
}
BENCHMARK(BM_OpenConductPage)->Apply(repeatedly);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = kerovane::bench::runBenchmarks(argc, argv, [] { school(); });
    // The window closes while the application still exists: the School
    // itself, a static, outlives it.
    if (status == 0)
        school().window.reset();
    return status;
}
