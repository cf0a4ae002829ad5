#include "store/schema.h"

#include <string>
#include <string_view>

#include "common/build_config.h"
#include "common/values.h"
#include "database/database.h"
#include "store/assessment_lists.h"
#include "store/default_lists.h"

namespace kerovane::store {

namespace {

// A text value written into DDL (column defaults cannot be bound).
std::string sqlLiteral(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += "'";
    return out;
}

bool rowExists(db::Database& db, std::string_view sql)
{
    return !db::selectFirstRow(db, sql).is_null();
}

void addColumn(db::Database& db, const char* table, const std::string& declaration)
{
    db.executeIgnoringErrors(std::string("ALTER TABLE ") + table + " ADD COLUMN " + declaration);
}

}  // namespace

void ensureSchema(db::Database& db)
{
    const std::string closureCode = sqlLiteral(build::kInitialClosureCode);
    const std::string recoveryAnswer = sqlLiteral(build::kInitialRecoveryAnswer);
    const std::string columnsDefault = sqlLiteral(storedListText(defaultColumns()));
    const std::string newFileColumns = sqlLiteral(storedListText(newFileColumnsList()));
    const std::string summaryDefault = sqlLiteral(storedListText(defaultSummaryRows()));

    db.execute("PRAGMA foreign_keys = ON");

    db.execute(R"(CREATE TABLE IF NOT EXISTS schools (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  name TEXT NOT NULL DEFAULT 'Nom de l’école',
  motto TEXT DEFAULT '',
  address TEXT DEFAULT '',
  city TEXT DEFAULT '',
  country TEXT DEFAULT 'Madagascar',
  phone TEXT DEFAULT '',
  email TEXT DEFAULT '',
  nif TEXT DEFAULT '',
  stat TEXT DEFAULT '',
  director TEXT DEFAULT '',
  school_year TEXT DEFAULT '2026-2027',
  logo TEXT DEFAULT ''
))");
    addColumn(db, "schools", "opening_decision TEXT DEFAULT ''");
    addColumn(db, "schools", "opening_date TEXT DEFAULT ''");
    addColumn(db, "schools", "closure_code TEXT DEFAULT " + closureCode);
    addColumn(db, "schools", "recovery_question TEXT DEFAULT 'Code de récupération'");
    addColumn(db, "schools", "recovery_answer TEXT DEFAULT " + recoveryAnswer);

    db.execute(R"(CREATE TABLE IF NOT EXISTS academic_years (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  is_active INTEGER NOT NULL DEFAULT 0,
  is_closed INTEGER NOT NULL DEFAULT 0,
  closed_at TEXT DEFAULT '',
  created_at TEXT DEFAULT CURRENT_TIMESTAMP
))");

    db.execute(R"(CREATE TABLE IF NOT EXISTS classes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  level TEXT DEFAULT '',
  cycle TEXT DEFAULT 'CYCLE SECONDAIRE',
  school_year TEXT DEFAULT '',
  sort_order INTEGER DEFAULT 0,
  created_at TEXT DEFAULT CURRENT_TIMESTAMP
))");
    addColumn(db, "classes", "cycle TEXT DEFAULT 'CYCLE SECONDAIRE'");
    addColumn(db, "classes", "sort_order INTEGER DEFAULT 0");

    db.execute(R"(CREATE TABLE IF NOT EXISTS bulletin_settings (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  primary_color TEXT NOT NULL DEFAULT '#111111',
  secondary_color TEXT NOT NULL DEFAULT '#666666',
  background_color TEXT NOT NULL DEFAULT '#FFF36D',
  paper_background TEXT NOT NULL DEFAULT '#ffffff',
  table_header_color TEXT NOT NULL DEFAULT '#ffffff',
  title_color TEXT NOT NULL DEFAULT '#111111',
  table_border_color TEXT NOT NULL DEFAULT '#444444',
  paper_size TEXT NOT NULL DEFAULT 'A4',
  grade_max REAL NOT NULL DEFAULT 20,
  passing_average REAL NOT NULL DEFAULT 10,
  table_rows INTEGER NOT NULL DEFAULT 10,
  subject_width REAL NOT NULL DEFAULT 32,
  table_columns TEXT NOT NULL DEFAULT )" +
               newFileColumns + "\n)");
    addColumn(db, "bulletin_settings", "title TEXT NOT NULL DEFAULT 'BULLETIN SCOLAIRE'");
    addColumn(db, "bulletin_settings", "title_color TEXT NOT NULL DEFAULT '#111111'");
    addColumn(db, "bulletin_settings", "table_border_color TEXT NOT NULL DEFAULT '#444444'");
    addColumn(db, "bulletin_settings", "table_rows INTEGER NOT NULL DEFAULT 10");
    addColumn(db, "bulletin_settings", "subject_width REAL NOT NULL DEFAULT 32");
    addColumn(db, "bulletin_settings", "table_columns TEXT NOT NULL DEFAULT " + columnsDefault);
    addColumn(db, "bulletin_settings", "show_student_photo INTEGER NOT NULL DEFAULT 0");
    addColumn(db, "bulletin_settings", "summary_rows TEXT NOT NULL DEFAULT " + summaryDefault);
    addColumn(db, "bulletin_settings", "summary_label_width REAL NOT NULL DEFAULT 35");
    addColumn(db, "bulletin_settings", "summary_value_width REAL NOT NULL DEFAULT 18");
    addColumn(db, "bulletin_settings", "summary_row_height REAL NOT NULL DEFAULT 8");
    addColumn(db, "bulletin_settings", "appreciation_box_width REAL NOT NULL DEFAULT 88");
    addColumn(db, "bulletin_settings", "appreciation_box_height REAL NOT NULL DEFAULT 26");
    addColumn(db, "bulletin_settings", "paper_size TEXT NOT NULL DEFAULT 'A4'");

    db.execute(R"(CREATE TABLE IF NOT EXISTS students (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  matricule TEXT UNIQUE,
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL,
  gender TEXT DEFAULT '',
  birth_date TEXT DEFAULT '',
  birth_place TEXT DEFAULT '',
  address TEXT DEFAULT '',
  guardian TEXT DEFAULT '',
  phone TEXT DEFAULT '',
  photo TEXT DEFAULT '',
  created_at TEXT DEFAULT CURRENT_TIMESTAMP
))");
    addColumn(db, "students", "photo TEXT DEFAULT ''");

    db.execute(R"(CREATE TABLE IF NOT EXISTS enrollments (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL REFERENCES students(id) ON DELETE CASCADE,
  class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  school_year TEXT DEFAULT '',
  created_at TEXT DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(student_id, class_id, school_year)
))");
    db.execute(R"(CREATE TABLE IF NOT EXISTS subjects (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  code TEXT DEFAULT '',
  coefficient REAL NOT NULL DEFAULT 1,
  teacher TEXT DEFAULT '',
  sort_order INTEGER DEFAULT 0
))");
    db.execute(R"(CREATE TABLE IF NOT EXISTS grades (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL REFERENCES students(id) ON DELETE CASCADE,
  class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  subject_id INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE,
  period TEXT NOT NULL DEFAULT 'Trimestre 1',
  grade REAL,
  observation TEXT DEFAULT '',
  created_at TEXT DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(student_id, class_id, subject_id, period)
))");
    // The year's assessments (tests, exams) and each pupil's mark in them;
    // a subject's term grade is their weighted mean when it has marks. The
    // one index of the marks serves both a class's test saved in one go and
    // the class read back: every other index is written at each save.
    db.execute(R"(CREATE TABLE IF NOT EXISTS assessments (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  year_id INTEGER NOT NULL REFERENCES academic_years(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  weight REAL NOT NULL DEFAULT 1,
  sort_order INTEGER NOT NULL DEFAULT 0,
  UNIQUE(year_id, title)
))");
    db.execute(R"(CREATE TABLE IF NOT EXISTS marks (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL REFERENCES students(id) ON DELETE CASCADE,
  class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  subject_id INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE,
  period TEXT NOT NULL,
  assessment_id INTEGER NOT NULL REFERENCES assessments(id) ON DELETE CASCADE,
  mark REAL,
  observation TEXT DEFAULT '',
  updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(class_id, period, student_id, subject_id, assessment_id)
))");
    db.execute(R"(CREATE TABLE IF NOT EXISTS term_records (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL REFERENCES students(id) ON DELETE CASCADE,
  class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  period TEXT NOT NULL,
  conduct TEXT DEFAULT '',
  absences INTEGER DEFAULT 0,
  delays INTEGER DEFAULT 0,
  general_appreciation TEXT DEFAULT '',
  updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(student_id, class_id, period)
))");

    db.execute(R"(CREATE TABLE IF NOT EXISTS bulletin_bank (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL,
  class_id INTEGER NOT NULL,
  period TEXT NOT NULL,
  student_name TEXT NOT NULL,
  class_name TEXT NOT NULL,
  school_year TEXT DEFAULT '',
  average REAL DEFAULT 0,
  rank INTEGER DEFAULT 0,
  pdf_data TEXT NOT NULL,
  created_at TEXT DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(student_id, class_id, period)
))");
    addColumn(db, "bulletin_bank", "school_year TEXT DEFAULT ''");
    // The bank page's list in its own order, holding every column but the
    // PDF: a year's list and every search keystroke read this index alone,
    // never the stored PDFs, however large the bank. Not part of the backup
    // document, which holds rows only. A bank written by another program
    // without one of these columns goes without the index rather than
    // making the file impossible to open.
    db.executeIgnoringErrors(
        "CREATE INDEX IF NOT EXISTS bulletin_bank_listing ON bulletin_bank (school_year, class_name, period, "
        "rank DESC, student_name, student_id, class_id, average, created_at, updated_at)");

    // The window reads pupils without their photos and fetches a photo by id
    // only when it draws one: it needs to know, without reading the photo,
    // whether there is one and whether it changed since it was last drawn.
    // A random version cannot repeat after a restore brings back an older
    // file, as a counter could.
    db.execute(R"(CREATE TABLE IF NOT EXISTS student_photo_versions (
  student_id INTEGER PRIMARY KEY,
  has_photo INTEGER NOT NULL,
  version INTEGER NOT NULL
))");
    db.execute(R"(CREATE TRIGGER IF NOT EXISTS student_photo_added AFTER INSERT ON students BEGIN
  INSERT OR REPLACE INTO student_photo_versions VALUES (NEW.id, COALESCE(NEW.photo, '') <> '', random());
END)");
    db.execute(R"(CREATE TRIGGER IF NOT EXISTS student_photo_changed AFTER UPDATE OF photo, id ON students
WHEN OLD.photo IS NOT NEW.photo OR OLD.id IS NOT NEW.id BEGIN
  DELETE FROM student_photo_versions WHERE student_id = OLD.id;
  INSERT OR REPLACE INTO student_photo_versions VALUES (NEW.id, COALESCE(NEW.photo, '') <> '', random());
END)");
    db.execute(R"(CREATE TRIGGER IF NOT EXISTS student_photo_removed AFTER DELETE ON students BEGIN
  DELETE FROM student_photo_versions WHERE student_id = OLD.id;
END)");
    // The window's reads after every change come whole from these indexes,
    // never from the rows: its pupil list in its order (a pupil's row spans
    // pages of photo), and a year's grades and term records by class, instead
    // of every year's rows read and a row looked up for each.
    // A file of an early version whose pupils lack some of these columns
    // goes without this index rather than failing to open.
    db.executeIgnoringErrors("CREATE INDEX IF NOT EXISTS students_listing ON students (last_name, first_name, id, "
                             "matricule, gender, birth_date, birth_place, address, guardian, phone)");
    db.execute("CREATE INDEX IF NOT EXISTS grades_by_class ON grades (class_id, period, student_id, subject_id, "
               "grade, observation)");
    db.execute("CREATE INDEX IF NOT EXISTS term_records_by_class ON term_records (class_id, period, student_id, "
               "conduct, absences, delays, general_appreciation)");

    // The number of stored cards, kept as cards come and go: counting the
    // bank's rows reads index pages scattered among a decade of PDFs, after
    // every change the window makes.
    db.execute("CREATE TABLE IF NOT EXISTS bulletin_bank_count (id INTEGER PRIMARY KEY CHECK (id = 1), total INTEGER "
               "NOT NULL)");
    db.execute("CREATE TRIGGER IF NOT EXISTS bulletin_bank_card_added AFTER INSERT ON bulletin_bank BEGIN "
               "UPDATE bulletin_bank_count SET total = total + 1 WHERE id = 1; END");
    db.execute("CREATE TRIGGER IF NOT EXISTS bulletin_bank_card_removed AFTER DELETE ON bulletin_bank BEGIN "
               "UPDATE bulletin_bank_count SET total = total - 1 WHERE id = 1; END");
    if (!rowExists(db, "SELECT 1 FROM bulletin_bank_count WHERE id = 1"))
        db.execute("INSERT INTO bulletin_bank_count (id, total) SELECT 1, COUNT(*) FROM bulletin_bank");

    // Pupils written before the table existed (or by another program).
    if (rowExists(db, "SELECT 1 FROM students s WHERE NOT EXISTS (SELECT 1 FROM student_photo_versions v WHERE "
                      "v.student_id = s.id) LIMIT 1"))
        db.execute("INSERT OR REPLACE INTO student_photo_versions SELECT id, COALESCE(photo, '') <> '', random() "
                   "FROM students WHERE id NOT IN (SELECT student_id FROM student_photo_versions)");

    // Looked up before inserting: an insert that would be ignored still takes
    // the write lock, and opening an up-to-date file must write nothing (it
    // would wait for, and fail behind, another program's writer).
    if (!rowExists(db, "SELECT 1 FROM schools WHERE id=1"))
        db.execute("INSERT OR IGNORE INTO schools (id, name, motto, address, city, country, phone, email, director, "
                   "school_year, closure_code, recovery_question, recovery_answer) "
                   "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   Json::array({kSampleSchoolName, "Discipline - Travail - Réussite", "Adresse de l’établissement",
                                "Antananarivo", "Madagascar", "+261 XX XX XXX XX", "contact@ecole-demo.mg",
                                "Directeur / Directrice", "2025-2026", build::kInitialClosureCode,
                                "Code de récupération", build::kInitialRecoveryAnswer}));
    if (!rowExists(db, "SELECT 1 FROM bulletin_settings WHERE id=1"))
        db.execute("INSERT OR IGNORE INTO bulletin_settings (id) VALUES (1)");

    const Json count = db::selectFirstRow(db, "SELECT COUNT(*) AS total FROM academic_years");
    if (toNumber(member(count, "total"), 0.0) == 0) {
        const Json school = db::selectFirstRow(db, "SELECT school_year FROM schools WHERE id=1");
        const Json* year = member(school, "school_year");
        const std::string name = year && year->is_string() && !year->get_ref<const std::string&>().empty()
                                     ? year->get<std::string>()
                                     : "2025-2026";
        const db::ExecuteResult inserted =
            db.execute("INSERT INTO academic_years (name, is_active, is_closed) VALUES (?, ?, ?)",
                       Json::array({name, 1, 0}));
        // A new file's year starts with the usual tests and exam; a file made
        // before assessments existed keeps none, and works as it did.
        addDefaultAssessments(db, inserted.lastInsertId);
    }
}

}  // namespace kerovane::store
