/*
 * Imports a pupils' list: checks the request, finds the header row, plans one action per line and
 * then writes the plan, or only reports it on a dry run. Planner compares each line with the
 * stored pupils and with the lines before it, and store carries out its decisions. Problems gather
 * in one list, so the user sees them together; if there is one, a real run throws ImportRefused
 * and leaves the database as it was. Lines must be planned in file order, and the Planner must
 * outlive the plan, whose entries point into it.
 */
#include "actions/student_import.h"

#include <unordered_map>
#include <unordered_set>

#include "actions/student_columns.h"
#include "actions/student_lines.h"
#include "common/values.h"
#include "database/database.h"
#include "sheets/folded_key.h"
#include "sheets/sheet_rows.h"

namespace kerovane::actions {

namespace {

// Limits only the preview in the answer; every line is still planned and counted.
constexpr size_t kPreviewLines = 10;
constexpr size_t kHeadersNamed = 12;

// The columns a line may give, in the order of the students table.
const char* const kStudentFields[] = {"matricule",   "last_name", "first_name", "gender", "birth_date",
                                      "birth_place", "address",   "guardian",   "phone"};

// The values index the five counters in importStudents, so a new action needs a larger array there
// as well as a name in actionName.
enum class Action { Create, Update, Unchanged, Skip, Refused };

// These words go out in the preview of the result, so callers may depend on them.
const char* actionName(Action action)
{
    switch (action) {
    case Action::Create:
        return "create";
    case Action::Update:
        return "update";
    case Action::Unchanged:
        return "unchanged";
    case Action::Skip:
        return "skip";
    case Action::Refused:
        return "refused";
    }
    return "";
}

struct StoredStudent {
    long long id = 0;
    Json values;  // the fields of kPupilFields, texts (an absent matricule as "")
};

struct Planned {
    long long line = 0;
    Action action = Action::Create;
    // Null for a pupil not yet stored; otherwise points into the Planner's own list and is valid
    // only while that Planner lives.
    const StoredStudent* stored = nullptr;
    Json values;  // as they will be stored
};

struct Request {
    Json rows = Json::array();
    bool update = false;
    Json schoolClass;  // the row, or null
    bool dryRun = false;
};

// Brings two shapes of row to one: a bare list of cells, numbered by its position, or an object
// with its own "line" and "cells". Missing rows give an empty list, which later becomes a problem
// about an empty file and not an invalid request.
Json normalisedRows(const Json& body)
{
    const Json* rows = member(body, "rows");
    if (rows == nullptr || rows->is_null())
        return Json::array();
    if (!rows->is_array())
        throw Error("Requête invalide : « rows » doit être une liste.");
    // Tested before the copy below, so an oversized list is refused without being duplicated.
    if (rows->size() > sheets::kMaxRows)
        throw Error("Le fichier compte plus de 100 000 lignes : ce n’est pas une liste d’élèves.");
    Json normalised = Json::array();
    long long position = 0;
    for (const Json& row : *rows) {
        // Raised before use, so that lines count from 1 as in a spreadsheet.
        ++position;
        if (row.is_array()) {
            normalised.push_back(Json{{"line", position}, {"cells", row}});
            continue;
        }
        const Json* cells = member(row, "cells");
        const double line = toNumber(member(row, "line"), 0.0);
        normalised.push_back(Json{{"line", line >= 1 ? static_cast<long long>(line) : position},
                                  {"cells", cells && cells->is_array() ? *cells : Json::array()}});
    }
    return normalised;
}

// Turns the body into checked settings before any pupil is looked at. Faults found here are thrown
// at once, on a dry run too, because they lie in the request and not in the lines of the file.
Request readRequest(db::Database& db, const Json& activeYear, const Json& body)
{
    Request request;
    request.rows = normalisedRows(body);
    const std::string existing = textOrEmpty(member(body, "existing"));
    if (existing != "" && existing != "update" && existing != "skip")
        throw Error("Requête invalide : « existing » vaut « update » ou « skip ».");
    // Leaving "existing" out has the same effect as "skip": pupils already stored keep their
    // values.
    request.update = existing == "update";
    const Json* dryRun = member(body, "dry_run");
    // Accepts the JSON true, the number 1 and the text "true"; anything else, the text "1"
    // included, means a real run.
    request.dryRun = dryRun && (*dryRun == true || *dryRun == 1 || *dryRun == "true");

    // An empty class is allowed and means an import without enrolment; schoolClass then stays
    // null, which is what the later steps test.
    if (const Json* classId = member(body, "class_id"); !isEmptyValue(classId)) {
        request.schoolClass = db::selectFirstRow(db, "SELECT * FROM classes WHERE id = ?", Json::array({*classId}));
        if (request.schoolClass.is_null())
            throw Error("Classe introuvable : les élèves ne peuvent pas y être inscrits.");
        const std::string classYear = textOrEmpty(member(request.schoolClass, "school_year"));
        const std::string activeName = textOrEmpty(member(activeYear, "name"));
        // Years are compared by name, since a class carries the name of its year and not an id.
        if (classYear != activeName)
            throw Error("La classe « " + textOrEmpty(member(request.schoolClass, "name")) +
                        " » n’appartient pas à l’année active (" + activeName +
                        ") : choisissez une classe de l’année active.");
    }
    return request;
}

// Quotes the first row as the likely header, so the user can see which titles were read.
std::string noNameColumnProblem(const Json& rows)
{
    if (rows.empty())
        return "Le fichier ne contient aucune ligne.";
    const Json& first = rows.front();
    std::string found;
    size_t named = 0;
    for (const Json& cell : memberOrNull(first, "cells")) {
        const std::string text = cellText(cell);
        if (sheets::isBlankCell(Json(text)))
            continue;
        // Reached at the thirteenth non-blank cell: twelve are quoted and the ellipsis stands for
        // the rest.
        if (named == kHeadersNamed) {
            found += ", …";
            break;
        }
        // The old value of the counter is tested, so the comma comes before every title but the
        // first.
        found += (named++ ? ", " : "") + quotedCell(text);
    }
    return "Colonne des noms introuvable. En-têtes trouvés (ligne " + textOrEmpty(member(first, "line")) +
           ") : " + found + ". Donnez à la colonne des noms l’en-tête « Nom » ou « Nom et prénoms ».";
}

// Last name, first names and birth date, with case, accents and blanks
// ignored; empty without a birth date, which alone makes two homonyms
// the same pupil.
std::string identityKey(const Json& values)
{
    const std::string date = textOrEmpty(member(values, "birth_date"));
    if (date.empty())
        return {};
    // The bars keep the parts apart: without them "Rako" + "Toma" and "Rakot" + "oma" would give
    // one key. The date is not folded, so both sides must write it in the same form to match.
    return sheets::foldedKey(textOrEmpty(member(values, "last_name"))) + "|" +
           sheets::foldedKey(textOrEmpty(member(values, "first_name"))) + "|" + date;
}

// Names its columns rather than using "*", so the pupils' photos are not loaded. Null fields
// become empty texts, which lets plan compare them directly with values from a file.
std::vector<StoredStudent> storedStudents(db::Database& db)
{
    std::vector<StoredStudent> students;
    const Json rows = db.select("SELECT id, matricule, last_name, first_name, gender, birth_date, birth_place, "
                                "address, guardian, phone FROM students ORDER BY id");
    students.reserve(rows.size());
    for (const Json& row : rows) {
        StoredStudent student;
        student.id = row["id"].get<long long>();
        student.values = Json::object();
        for (const char* field : kStudentFields)
            student.values[field] = textOrEmpty(member(row, field));
        students.push_back(std::move(student));
    }
    return students;
}

// Sets all nine fields, empty ones included, because storedRow reads each of them without checking
// that it is there.
Json createdValues(const Json& fromFile)
{
    Json values = Json::object();
    for (const char* field : kStudentFields)
        values[field] = textOrEmpty(member(fromFile, field));
    return values;
}

// The stored record with the file's non-empty values written over it.
Json updatedValues(const Json& stored, const Json& fromFile)
{
    Json values = stored;
    for (const char* field : kStudentFields) {
        const std::string text = textOrEmpty(member(fromFile, field));
        // An empty cell never erases: with a stored phone and a file that leaves the phone blank,
        // the stored one is kept. A file can therefore fill in or change a field but not clear it.
        if (!text.empty())
            values[field] = text;
    }
    return values;
}

// The order of kStudentFields must match the column order of both the INSERT and the UPDATE in
// store, since the values are bound by position.
Json storedRow(const Json& values)
{
    Json row = Json::array();
    for (const char* field : kStudentFields) {
        const std::string text = values[field].get<std::string>();
        // An empty matricule is none: any number of pupils may have none.
        row.push_back(std::string_view(field) == "matricule" && text.empty() ? Json(nullptr) : Json(text));
    }
    return row;
}

// Decides what to do with each line, one call of plan per line. It remembers the lines it has
// seen, so one Planner serves one file. Copying it would leave the copy's maps pointing into the
// original's list.
class Planner {
public:
    Planner(std::vector<StoredStudent> stored, bool update) : m_stored(std::move(stored)), m_update(update)
    {
        // Walks the member and not the parameter, which has been moved from; the list must not
        // grow afterwards, or the pointers taken here would dangle.
        for (const StoredStudent& student : m_stored) {
            const std::string matricule = student.values["matricule"].get<std::string>();
            if (!matricule.empty())
                m_storedByMatricule[matricule] = &student;
            // Keeps every pupil with the same key, so that plan can tell a sure match from an
            // ambiguous one.
            if (const std::string key = identityKey(student.values); !key.empty())
                m_storedByIdentity[key].push_back(&student);
        }
    }

    // Looks for the stored pupil by matricule, or by name and birth date when the line has no
    // matricule, then picks the action. With neither to go by, the line is planned as a creation.
    // The problems of the line are added to the caller's list, after those of earlier lines.
    Planned plan(const StudentLine& read, std::vector<std::string>& problems)
    {
        Planned planned;
        planned.line = read.line;
        std::vector<std::string> lineProblems = read.problems;
        auto problem = [&](const std::string& what) {
            lineProblems.push_back("Ligne " + std::to_string(read.line) + " : " + what);
        };

        const std::string matricule = textOrEmpty(member(read.student, "matricule"));
        const std::string identity = identityKey(read.student);
        // A matricule settles the search alone: the name and birth date are not tried, even when
        // no stored pupil has that matricule.
        if (!matricule.empty()) {
            const auto [first, added] = m_lineOfMatricule.emplace(matricule, read.line);
            if (!added)
                problem("matricule " + quotedCell(matricule) + " déjà présent à la ligne " +
                        std::to_string(first->second) + ".");
            if (const auto found = m_storedByMatricule.find(matricule); found != m_storedByMatricule.end())
                planned.stored = found->second;
        } else if (!identity.empty()) {
            const auto [first, added] = m_lineOfIdentity.emplace(identity, read.line);
            if (!added)
                problem("même élève qu’à la ligne " + std::to_string(first->second) +
                        " (nom, prénoms et date de naissance).");
            if (const auto found = m_storedByIdentity.find(identity); found != m_storedByIdentity.end()) {
                // With two or more homonyms born on the same day no choice would be sound, so the
                // line is refused and the user is asked for the matricule.
                if (found->second.size() == 1)
                    planned.stored = found->second.front();
                else
                    problem("plusieurs élèves enregistrés ont ce nom, ces prénoms et cette date de naissance : "
                            "ajoutez le matricule de l’élève.");
            }
        }
        if (planned.stored) {
            const auto [first, added] = m_lineOfStored.emplace(planned.stored->id, read.line);
            if (!added)
                problem("désigne le même élève enregistré que la ligne " + std::to_string(first->second) + ".");
        }

        if (!planned.stored) {
            planned.action = Action::Create;
            planned.values = createdValues(read.student);
        } else if (!m_update) {
            planned.action = Action::Skip;
            planned.values = planned.stored->values;
        } else {
            planned.values = updatedValues(planned.stored->values, read.student);
            // Comparing the merged values with the stored ones spares a write when the file brings
            // nothing new.
            planned.action = planned.values == planned.stored->values ? Action::Unchanged : Action::Update;
        }
        // Comes last so that it overrides any action chosen above; the values stay filled in and
        // the preview can still show the refused line.
        if (!lineProblems.empty())
            planned.action = Action::Refused;
        problems.insert(problems.end(), lineProblems.begin(), lineProblems.end());
        return planned;
    }

private:
    std::vector<StoredStudent> m_stored;  // the maps point into it
    bool m_update;
    std::unordered_map<std::string, const StoredStudent*> m_storedByMatricule;
    std::unordered_map<std::string, std::vector<const StoredStudent*>> m_storedByIdentity;
    std::unordered_map<std::string, long long> m_lineOfMatricule;
    std::unordered_map<std::string, long long> m_lineOfIdentity;
    // From the id of a stored pupil to the first line that matched it.
    std::unordered_map<long long, long long> m_lineOfStored;
};

// Serves the forecast of enrolments only; a real run learns the number from its inserts.
std::unordered_set<long long> enrolledIn(db::Database& db, const Json& schoolClass)
{
    std::unordered_set<long long> enrolled;
    if (schoolClass.is_null())
        return enrolled;
    for (const Json& row : db.select("SELECT student_id FROM enrollments WHERE class_id = ? AND school_year = ?",
                                     Json::array({schoolClass["id"], valueOr(member(schoolClass, "school_year"), "")})))
        enrolled.insert(row["student_id"].get<long long>());
    return enrolled;
}

// Runs the plan; answers the number of new enrolments.
long long store(db::Database& db, const std::vector<Planned>& plan, const Json& schoolClass)
{
    long long enrolled = 0;
    for (const Planned& planned : plan) {
        // Zero for a creation until the insert below supplies the new id, which the enrolment
        // needs.
        long long id = planned.stored ? planned.stored->id : 0;
        if (planned.action == Action::Create) {
            id = db.execute("INSERT INTO students (matricule, last_name, first_name, gender, birth_date, "
                            "birth_place, address, guardian, phone) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            storedRow(planned.values))
                     .lastInsertId;
        } else if (planned.action == Action::Update) {
            Json values = storedRow(planned.values);
            // Bound last, to the tenth placeholder, the one in the WHERE clause.
            values.push_back(id);
            db.execute("UPDATE students SET matricule = ?, last_name = ?, first_name = ?, gender = ?, birth_date = ?, "
                       "birth_place = ?, address = ?, guardian = ?, phone = ? WHERE id = ?",
                       values);
        }
        // Applies to skipped and unchanged pupils too: leaving a record as it is does not prevent
        // its enrolment. A row that SQLite ignores affects none, so the sum counts new enrolments
        // only.
        if (!schoolClass.is_null())
            enrolled +=
                db.execute("INSERT OR IGNORE INTO enrollments (student_id, class_id, school_year) "
                           "VALUES (?, ?, ?)",
                           Json::array({id, schoolClass["id"], valueOr(member(schoolClass, "school_year"), "")}))
                    .rowsAffected;
    }
    return enrolled;
}

bool hasStudentContent(const Json& row, const StudentHeader& header)
{
    const Json& cells = memberOrNull(row, "cells");
    // Only recognised columns count, so a remark in an ignored column does not make a pupil. The
    // index is tested because a row may be shorter than the header.
    for (const RecognisedColumn& column : header.columns)
        if (column.index < cells.size() && !sheets::isBlankCell(Json(cellText(cells[column.index]))))
            return true;
    return false;
}

std::string counted(long long count, const std::string& word)
{
    return std::to_string(count) + " " + word;
}

}  // namespace

// The base is initialised before the member, so the message is built from the list while it is
// still whole, and only then is the list moved.
ImportRefused::ImportRefused(std::vector<std::string> problems)
    : Error([&] {
          std::string message = "Import refusé, rien n’a été enregistré : " + std::to_string(problems.size()) +
                                " problème(s) à corriger dans le fichier.";
          for (const std::string& problem : problems)
              message += "\n" + problem;
          return message;
      }()),
      m_problems(std::move(problems))
{
}

// Runs the steps in order: request, header, plan, counts, then either a forecast or the writing. A
// dry run returns its problems in the result, while a real run throws them.
Json importStudents(db::Database& db, const Json& activeYear, const Json& body)
{
    const Request request = readRequest(db, activeYear, body);
    Json result{{"dry_run", request.dryRun},
                {"pupils", 0},
                {"created", 0},
                {"updated", 0},
                {"unchanged", 0},
                {"skipped", 0},
                {"enrolled", 0},
                {"class", request.schoolClass.is_null()
                              ? Json(nullptr)
                              : Json{{"id", request.schoolClass["id"]}, {"name", request.schoolClass["name"]}}},
                {"header_line", nullptr},
                {"columns", Json::array()},
                {"ignored", Json::array()},
                {"preview", Json::array()},
                {"problems", Json::array()}};
    std::vector<std::string> problems;
    // The common way out once the request is accepted. When it throws inside the transaction, the
    // transaction is left uncommitted and so is rolled back.
    auto finish = [&]() -> Json {
        if (!problems.empty() && !request.dryRun)
            throw ImportRefused(problems);
        result["problems"] = problems;
        return result;
    };

    // Needs only the request, so a file without a name column is reported before the database is
    // locked or the pupils are loaded.
    const auto header = findStudentHeader(request.rows);
    if (!header) {
        problems.push_back(noNameColumnProblem(request.rows));
        return finish();
    }
    result["header_line"] = header->line;
    for (const RecognisedColumn& column : header->columns)
        result["columns"].push_back(
            Json{{"key", columnKey(column.kind)}, {"caption", columnCaption(column.kind)}, {"header", column.header}});
    result["ignored"] = header->ignored;

    // Read and written in one transaction: all or nothing, and no other
    // program's pupil slips in between the check and the writing. A dry run
    // is rolled back.
    db::Transaction transaction(db, request.dryRun ? db::Lock::Deferred : db::Lock::Immediate);
    Planner planner(storedStudents(db), request.update);
    std::vector<Planned> plan;
    // Rows above the header, such as a school name or a title, are not read as pupils.
    for (size_t r = header->row + 1; r < request.rows.size(); ++r) {
        // A row whose recognised columns are all empty is no pupil (a
        // total, a note under the list).
        if (!hasStudentContent(request.rows[r], *header))
            continue;
        plan.push_back(planner.plan(readStudentLine(request.rows[r], *header), problems));
    }
    // An empty list counts as a problem, so a real run fails instead of reporting a success with
    // zero pupils.
    if (plan.empty() && problems.empty())
        problems.push_back("Aucun élève sous la ligne d’en-têtes (ligne " + std::to_string(header->line) + ").");

    long long counts[5] = {};
    // Refused lines are counted but get no figure of their own: a dry run of 10 lines with 2
    // refused shows 10 pupils, and the other four counts add up to 8.
    for (const Planned& planned : plan)
        ++counts[static_cast<int>(planned.action)];
    result["pupils"] = plan.size();
    result["created"] = counts[static_cast<int>(Action::Create)];
    result["updated"] = counts[static_cast<int>(Action::Update)];
    result["unchanged"] = counts[static_cast<int>(Action::Unchanged)];
    result["skipped"] = counts[static_cast<int>(Action::Skip)];
    for (size_t i = 0; i < plan.size() && i < kPreviewLines; ++i)
        result["preview"].push_back(
            Json{{"line", plan[i].line}, {"action", actionName(plan[i].action)}, {"pupil", plan[i].values}});

    // A real run with problems passes here too, but ends in the throw of finish before anything is
    // written.
    if (request.dryRun || !problems.empty()) {
        const auto enrolled = enrolledIn(db, request.schoolClass);
        long long wouldEnrol = 0;
        // Foretells what store would insert: of 5 accepted lines, 2 new pupils and 3 stored ones
        // of whom 1 is already in the class, 4 would be enrolled.
        for (const Planned& planned : plan)
            if (!request.schoolClass.is_null() && planned.action != Action::Refused &&
                !(planned.stored && enrolled.contains(planned.stored->id)))
                ++wouldEnrol;
        result["enrolled"] = wouldEnrol;
        return finish();
    }
    // The list of problems is empty from here on, so finish cannot throw after the commit.
    result["enrolled"] = store(db, plan, request.schoolClass);
    transaction.commit();
    return finish();
}

// Puts the counts of a result into French sentences, in the past for a real run and as a forecast
// for a dry one. 12 created, 3 updated and 15 enrolled in "6e A" give "12 élève(s) importé(s), 3
// mis à jour, 15 inscrit(s) en 6e A."
std::string importSummary(const Json& result)
{
    // A count missing from the result reads as 0.
    auto count = [&](const char* name) { return static_cast<long long>(toNumber(member(result, name), 0.0)); };
    const Json& schoolClass = memberOrNull(result, "class");
    const std::string className = textOrEmpty(member(schoolClass, "name"));
    const bool dryRun = memberOrNull(result, "dry_run") == true;
    std::string text;
    if (!dryRun) {
        text = counted(count("created"), "élève(s) importé(s), ") + counted(count("updated"), "mis à jour");
        if (!schoolClass.is_null())
            text += ", " + counted(count("enrolled"), "inscrit(s) en " + className);
        text += ".";
        if (count("skipped") > 0)
            text += " " + counted(count("skipped"), "élève(s) déjà enregistré(s) laissé(s) tel(s) quel(s).");
    } else {
        text =
            "Vérification terminée, rien n’a été enregistré : " + counted(count("created"), "élève(s) à importer, ") +
            counted(count("updated"), "à mettre à jour");
        if (!schoolClass.is_null())
            text += ", " + counted(count("enrolled"), "à inscrire en " + className);
        text += ".";
        if (count("skipped") > 0)
            text += " " + counted(count("skipped"), "élève(s) déjà enregistré(s) resteront tel(s) quel(s).");
    }
    // Shared by both forms, since a pupil already up to date reads the same before and after an
    // import.
    if (count("unchanged") > 0)
        text += " " + counted(count("unchanged"), "élève(s) déjà à jour.");
    return text;
}

}  // namespace kerovane::actions
