/*
 * Fills SQLite databases with invented schools and builds request bodies from them. BenchDatabase
 * owns a store in a temporary folder of its own, while schoolFile keeps a populated file on disk
 * and reuses it in later runs. The populate functions insert parents before children, because each
 * child row needs the id its parent's insert returned, and do so in one transaction. Their
 * generators have fixed seeds, so the same code and shape give the same pupils, grades and photos
 * each time.
 */
#include "support/school_generator.h"

#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

#include "database/database.h"
#include "store/session.h"
#include "store/years.h"

namespace kerovane::bench {

BenchDatabase::BenchDatabase()
{
    std::random_device random;
    // A random number in the name keeps benchmarks and processes running at the same time out of
    // each other's folder.
    m_folder = std::filesystem::temp_directory_path() / ("kerovane-bench-" + std::to_string(random()));
    std::filesystem::create_directories(m_folder);
    m_session = std::make_unique<store::Session>(m_folder / "bulletin_scolaire.sqlite");
}

BenchDatabase::~BenchDatabase()
{
    // The session goes before its files do. The error_code overload then keeps a failed removal
    // from throwing out of the destructor.
    m_session.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

void BenchDatabase::reopen()
{
    // The new session is constructed before the assignment destroys the old one, so without this
    // close both would have the file open at once. References to the old session must not be used
    // after this call.
    m_session->close();
    m_session = std::make_unique<store::Session>(m_folder / "bulletin_scolaire.sqlite");
}

db::Database& BenchDatabase::db()
{
    return m_session->openDatabase();
}

namespace {

// Base64-looking text that varies from pupil to pupil, like real photos.
std::string photo(std::mt19937& random, std::size_t bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string uri = "data:image/jpeg;base64,";
    // The size counts the 23 characters of the prefix: 256 bytes means 233 random ones. A size
    // below 23 gives the prefix alone.
    uri.reserve(bytes);
    while (uri.size() < bytes)
        uri += kAlphabet[random() % 64];
    return uri;
}

// "Classe 12": built by appending, which also keeps GCC 12's -Wrestrict
// false positive on `"literal" + std::string&&` away.
std::string numbered(const char* prefix, long long number)
{
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

}  // namespace

void populateSchool(db::Database& db, const SchoolShape& shape)
{
    // Braced lists are evaluated from left to right, so the order of the draws is fixed. One more
    // draw anywhere shifts every value after it, and figures taken before and after are no longer
    // for the same data.
    std::mt19937 random(42);
    const Json year = store::resolveActiveYear(db);
    // Outside a transaction SQLite would commit each insert on its own, with its own wait for the
    // disk.
    db::Transaction transaction(db);
    long long studentNumber = 0;
    for (int c = 0; c < shape.classes; ++c) {
        const long long classId = db.execute("INSERT INTO classes (name, school_year, sort_order) VALUES (?, ?, ?)",
                                             Json::array({numbered("Classe ", c + 1), year["name"], c % 7}))
                                      .lastInsertId;
        std::vector<long long> subjects;
        for (int s = 0; s < shape.subjectsPerClass; ++s)
            subjects.push_back(db.execute("INSERT INTO subjects (class_id, name, coefficient, sort_order) "
                                          "VALUES (?, ?, ?, ?)",
                                          Json::array({classId, numbered("Matière ", s + 1), 1 + s % 4, s}))
                                   .lastInsertId);
        for (int p = 0; p < shape.studentsPerClass; ++p) {
            // Counts across classes, which keeps matricules distinct: with 40 pupils per class,
            // the second class starts at M41. A second call on the same database would start again
            // at M1.
            ++studentNumber;
            const long long studentId =
                db.execute("INSERT INTO students (matricule, first_name, last_name, gender, birth_date, photo) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           Json::array({numbered("M", studentNumber), numbered("Prénom ", random() % 500),
                                        numbered("Nom ", random() % 2000), p % 2 ? "F" : "M", "2012-05-04",
                                        photo(random, shape.photoBytes)}))
                    .lastInsertId;
            db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                       Json::array({studentId, classId, year["name"]}));
            for (int t = 1; t <= shape.terms; ++t) {
                const std::string period = numbered("Trimestre ", t);
                // One grade per subject and term, from 0 to 20 in quarter points: a draw of 80
                // gives 80 / 4.0 = 20. Twenty classes of 40 pupils with 12 subjects and three
                // terms make 28,800 rows.
                for (long long subject : subjects)
                    db.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation) "
                               "VALUES (?, ?, ?, ?, ?, ?)",
                               Json::array({studentId, classId, subject, period, (random() % 81) / 4.0, "Assez bien"}));
                db.execute("INSERT INTO term_records (student_id, class_id, period, conduct, absences, delays, "
                           "general_appreciation) VALUES (?, ?, ?, 'Bonne', ?, ?, 'Travail régulier')",
                           Json::array({studentId, classId, period, random() % 5, random() % 3}));
            }
        }
    }
    transaction.commit();
}

namespace {

constexpr int kDecadeYears = 10;
constexpr int kStudentsPerYear = 3000;
constexpr int kNewStudentsPerYear = 1200;  // 15,000 pupils over ten years
constexpr int kClassesPerYear = 60;
constexpr int kSubjectsPerClass = 12;

// Stored cards are large base64 texts; their length matters, not their content.
std::string cardText(std::mt19937& random)
{
    // 4,096 characters for each card; populateDecade stores 120,000 of them, close to 500 MB.
    std::string text = photo(random, 4 * 1024);
    text.replace(0, 22, "JVBERi0xLjQKJcfsj6IKNS");
    return text;
}

}  // namespace

void populateDecade(db::Database& db)
{
    std::mt19937 random(7);
    db::Transaction transaction(db);
    // The fresh file's year gives way to the decade's ten.
    db.execute("DELETE FROM academic_years");
    // 1,200 × 9 + 3,000 = 13,800 pupils: the last year starts at index 10,800 and reads up to
    // 13,799, the end of the list.
    const int students = kNewStudentsPerYear * (kDecadeYears - 1) + kStudentsPerYear;
    // Pupils are inserted before the years because one pupil attends several. The list turns a
    // position into the id the database gave.
    std::vector<long long> studentIds;
    studentIds.reserve(students);
    for (int p = 0; p < students; ++p)
        studentIds.push_back(db.execute("INSERT INTO students (matricule, first_name, last_name, gender, birth_date, "
                                        "photo) VALUES (?, ?, ?, ?, ?, ?)",
                                        Json::array({numbered("M", p + 1), numbered("Prénom ", random() % 500),
                                                     numbered("Nom ", random() % 2000), p % 2 ? "F" : "M", "2012-05-04",
                                                     photo(random, 30 * 1024)}))
                                 .lastInsertId);
    for (int y = 0; y < kDecadeYears; ++y) {
        const std::string yearName = std::to_string(2016 + y) + "-" + std::to_string(2017 + y);
        // Only the last year, 2025-2026, is active; the nine before it are closed.
        const bool active = y == kDecadeYears - 1;
        db.execute("INSERT INTO academic_years (name, is_active, is_closed) VALUES (?, ?, ?)",
                   Json::array({yearName, active ? 1 : 0, active ? 0 : 1}));
        // Each year takes a window of 3,000 pupils that starts 1,200 further on. Year 0 has
        // positions 0 to 2999 and year 1 has 1200 to 4199, so 1,800 pupils carry on and 1,200 are
        // new.
        const int first = y * kNewStudentsPerYear;
        for (int c = 0; c < kClassesPerYear; ++c) {
            const std::string className = numbered("Classe ", c + 1);
            const long long classId = db.execute("INSERT INTO classes (name, school_year, sort_order) VALUES (?, ?, ?)",
                                                 Json::array({className, yearName, c % 7}))
                                          .lastInsertId;
            std::vector<long long> subjects;
            for (int s = 0; s < kSubjectsPerClass; ++s)
                subjects.push_back(db.execute("INSERT INTO subjects (class_id, name, coefficient, sort_order) "
                                              "VALUES (?, ?, ?, ?)",
                                              Json::array({classId, numbered("Matière ", s + 1), 1 + s % 4, s}))
                                       .lastInsertId);
            // Deals the year's pupils out in turn, 3,000 / 60 = 50 to a class. As 1,200 is a
            // multiple of 60, a pupil who stays keeps the same class number in the next year.
            for (int p = c; p < kStudentsPerYear; p += kClassesPerYear) {
                const long long studentId = studentIds[static_cast<size_t>(first + p)];
                db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                           Json::array({studentId, classId, yearName}));
                for (int t = 1; t <= 3; ++t) {
                    const std::string period = numbered("Trimestre ", t);
                    for (long long subject : subjects)
                        db.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, "
                                   "observation) VALUES (?, ?, ?, ?, ?, ?)",
                                   Json::array(
                                       {studentId, classId, subject, period, (random() % 81) / 4.0, "Assez bien"}));
                    db.execute("INSERT INTO term_records (student_id, class_id, period, conduct, absences, delays, "
                               "general_appreciation) VALUES (?, ?, ?, 'Bonne', ?, ?, 'Travail régulier')",
                               Json::array({studentId, classId, period, random() % 5, random() % 3}));
                }
                // Four cards per pupil and year: the yearly one has no grades or term record of
                // its own. Ranks run from 1 to 50, the size of a class.
                for (const char* period : {"Trimestre 1", "Trimestre 2", "Trimestre 3", "Annuel"})
                    db.execute("INSERT INTO bulletin_bank (student_id, class_id, period, student_name, class_name, "
                               "school_year, average, rank, pdf_data) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               Json::array({studentId, classId, period, numbered("Nom ", studentId), className,
                                            yearName, (random() % 81) / 4.0, 1 + random() % 50, cardText(random)}));
            }
        }
    }
    transaction.commit();
}

std::filesystem::path schoolFile(std::string_view name, const std::function<void(db::Database&)>& populate)
{
    const char* cache = std::getenv("KEROVANE_BENCH_CACHE");
    // A variable that is set but empty counts as unset.
    const std::filesystem::path folder = cache && *cache
                                             ? std::filesystem::path(cache)
                                             : std::filesystem::temp_directory_path() / "kerovane-bench-schools";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (std::string(name) + ".sqlite");
    // An existing file is returned as it is, without calling populate. After a change to what
    // populate writes, the file must be deleted or given another name, or the old contents are
    // measured.
    if (std::filesystem::exists(file))
        return file;
    // Made under another name and renamed once whole: a run stopped midway
    // leaves no half school for the next one.
    const std::filesystem::path partial = folder / (std::string(name) + ".partial.sqlite");
    std::error_code ec;
    // A leftover log must go along with its database, or SQLite could take it for the new file's
    // own. Files that are not there are no error.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(partial.string() + suffix, ec);
    {
        store::Session session(partial);
        populate(session.openDatabase());
        // Closed before the rename, which moves the main file only and not a log beside it. If
        // populate throws, the rename is not reached.
        session.close();
    }
    std::filesystem::rename(partial, file);
    // This is the kept file itself, not a copy: whatever a benchmark writes to it is there for the
    // next run.
    return file;
}

Json gradeItemsForClass(db::Database& db, long long classId, const char* period, int seed)
{
    Json items = Json::array();
    const Json students = db.select("SELECT student_id FROM enrollments WHERE class_id = ?", Json::array({classId}));
    const Json subjects = db.select("SELECT id FROM subjects WHERE class_id = ?", Json::array({classId}));
    // The seed shifts the whole series of grades: 0 starts at "1.5" and 7 at "8.5". Two bodies
    // differ in every grade as long as their seeds do not differ by a multiple of 21, the length
    // of the cycle.
    int n = seed;
    for (const Json& student : students)
        for (const Json& subject : subjects)
            items.push_back({{"student_id", student["student_id"]},
                             {"class_id", classId},
                             {"subject_id", subject["id"]},
                             {"period", period},
                             {"grade", std::to_string(++n % 21) + ".5"},
                             {"observation", n % 3 ? "Bien" : ""}});
    // A class without pupils or subjects gives an empty items array, not a missing key.
    return Json{{"items", std::move(items)}};
}

}  // namespace kerovane::bench
