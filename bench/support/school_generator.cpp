#include "support/school_generator.h"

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
    m_folder = std::filesystem::temp_directory_path() / ("kerovane-bench-" + std::to_string(random()));
    std::filesystem::create_directories(m_folder);
    m_session = std::make_unique<store::Session>(m_folder / "bulletin_scolaire.sqlite");
}

BenchDatabase::~BenchDatabase()
{
    m_session.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

void BenchDatabase::reopen()
{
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
    std::mt19937 random(42);
    const Json year = store::resolveActiveYear(db);
    db::Transaction transaction(db);
    long long pupilNumber = 0;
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
        for (int p = 0; p < shape.pupilsPerClass; ++p) {
            ++pupilNumber;
            const long long studentId =
                db.execute("INSERT INTO students (matricule, first_name, last_name, gender, birth_date, photo) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           Json::array({numbered("M", pupilNumber), numbered("Prénom ", random() % 500),
                                        numbered("Nom ", random() % 2000), p % 2 ? "F" : "M", "2012-05-04",
                                        photo(random, shape.photoBytes)}))
                    .lastInsertId;
            db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                       Json::array({studentId, classId, year["name"]}));
            for (int t = 1; t <= shape.terms; ++t) {
                const std::string period = numbered("Trimestre ", t);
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

Json gradeItemsForClass(db::Database& db, long long classId, const char* period, int seed)
{
    Json items = Json::array();
    const Json pupils = db.select("SELECT student_id FROM enrollments WHERE class_id = ?", Json::array({classId}));
    const Json subjects = db.select("SELECT id FROM subjects WHERE class_id = ?", Json::array({classId}));
    int n = seed;
    for (const Json& pupil : pupils)
        for (const Json& subject : subjects)
            items.push_back({{"student_id", pupil["student_id"]},
                             {"class_id", classId},
                             {"subject_id", subject["id"]},
                             {"period", period},
                             {"grade", std::to_string(++n % 21) + ".5"},
                             {"observation", n % 3 ? "Bien" : ""}});
    return Json{{"items", std::move(items)}};
}

}  // namespace kerovane::bench
