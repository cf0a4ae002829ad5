/*
 * Builds two spreadsheets for a class: its list of pupils and its grade sheet for a period. Both
 * first load the class row, so an unknown class throws before any other query. The list is filled
 * straight from the enrolments, while the grade sheet takes its figures from the bulletin
 * computation. Cells are placed purely by position, so headers, column widths and pupil rows must
 * be built in the same column order.
 */
#include "actions/class_sheets.h"

#include "bulletins/compute.h"
#include "bulletins/rounding.h"
#include "bulletins/text_rules.h"
#include "common/error.h"
#include "common/periods.h"
#include "common/values.h"
#include "database/database.h"

namespace kerovane::actions {

namespace {

using sheets::OutputCell;

Json classRow(db::Database& db, const Json& classId)
{
    Json schoolClass = db::selectFirstRow(db, "SELECT * FROM classes WHERE id = ?", Json::array({classId}));
    if (schoolClass.is_null())
        throw Error("Classe introuvable.");
    return schoolClass;
}

// A missing column gives a cell with empty text, so the cells after it keep their place.
OutputCell text(const Json& row, const char* name)
{
    return OutputCell::ofText(textOrEmpty(member(row, name)));
}

}  // namespace

sheets::OutputSheet classListSheet(db::Database& db, const Json& classId)
{
    const Json schoolClass = classRow(db, classId);
    sheets::OutputSheet sheet;
    sheet.name = textOrEmpty(member(schoolClass, "name"));
    sheet.headerRows = 1;
    sheet.frozenColumns = 3;
    // One width per caption below, in the same order.
    sheet.columnWidths = {14, 22, 26, 7, 18, 22, 30, 26, 18};
    std::vector<OutputCell> header;
    for (const char* caption : {"Matricule", "Nom", "Prénoms", "Sexe", "Date de naissance", "Lieu de naissance",
                                "Adresse", "Parent / Tuteur", "Téléphone"})
        header.push_back(OutputCell::ofText(caption));
    sheet.rows.push_back(std::move(header));

    // The join filters on the class's own year as well as its id, so an enrolment recorded under
    // another year does not appear.
    const Json students = db.select("SELECT s.* FROM students s JOIN enrollments e ON e.student_id = s.id "
                                    "WHERE e.class_id = ? AND e.school_year = ? ORDER BY s.last_name COLLATE french, "
                                    "s.first_name COLLATE french, s.matricule COLLATE french, s.id",
                                    Json::array({schoolClass["id"], valueOr(member(schoolClass, "school_year"), "")}));
    for (const Json& student : students) {
        sheet.rows.push_back({text(student, "matricule"), text(student, "last_name"), text(student, "first_name"),
                              text(student, "gender"), OutputCell::ofDate(textOrEmpty(member(student, "birth_date"))),
                              text(student, "birth_place"), text(student, "address"), text(student, "guardian"),
                              text(student, "phone")});
    }
    return sheet;
}

sheets::OutputSheet gradeSheet(db::Database& db, const Json& classId, const std::string& period)
{
    const Json schoolClass = classRow(db, classId);
    bulletins::ClassData data = bulletins::readClass(db, classId, period);
    // Copied now because `data` is moved into the computation below and must not be read after
    // that; the assessment titles are collected early for the same reason.
    const Json subjects = data.subjects;
    // A term of a year with assessments: each subject's marks, then its grade.
    std::vector<std::string> assessments;
    // This list stays empty for an annual period or when there are no marks. Its emptiness then
    // decides the number of header rows and whether pupil rows carry mark columns, so the two
    // cannot disagree.
    if (!isAnnual(period) && !data.marks.empty())
        for (const Json& assessment : data.assessments)
            assessments.push_back(textOrEmpty(member(assessment, "title")));
    const Json set = bulletins::computeBulletinSet(std::move(data));

    const std::string className = textOrEmpty(member(schoolClass, "name"));
    const std::string year = textOrEmpty(member(schoolClass, "school_year"));
    sheets::OutputSheet sheet;
    sheet.name = className + " " + period;
    sheet.titleRows = 2;
    // The header rows are names and coefficients, with the row of assessment titles between them
    // when there is one. The count must match the rows pushed below.
    sheet.headerRows = assessments.empty() ? 2 : 3;
    sheet.frozenColumns = 3;
    sheet.rows.push_back({OutputCell::ofText("Relevé de notes : " + className + ", " + period +
                                             (year.empty() ? "" : " (" + year + ")"))});
    // The blank row is the second of the two title rows.
    sheet.rows.push_back({});

    std::vector<OutputCell> names = {OutputCell::ofText("Matricule"), OutputCell::ofText("Nom"),
                                     OutputCell::ofText("Prénoms")};
    std::vector<OutputCell> titles = {OutputCell::empty(), OutputCell::empty(), OutputCell::ofText("Évaluation")};
    std::vector<OutputCell> coefficients = {OutputCell::empty(), OutputCell::empty(),
                                            OutputCell::ofText("Coefficient")};
    sheet.columnWidths = {14, 22, 26};
    // Every subject must add the same number of cells to all three header rows. With assessments
    // Test and Exam, the names row gets the subject and two blanks, the titles row gets Test,
    // Exam, Moyenne, and the coefficients row gets two blanks and the coefficient. Without
    // assessments each subject takes a single column.
    for (const Json& subject : subjects) {
        // The subject's name heads its group: its marks, then its grade.
        names.push_back(OutputCell::ofText(textOrEmpty(member(subject, "name"))));
        for (const std::string& title : assessments) {
            titles.push_back(OutputCell::ofText(title));
            names.push_back(OutputCell::empty());
            coefficients.push_back(OutputCell::empty());
            sheet.columnWidths.push_back(9);
        }
        titles.push_back(OutputCell::ofText("Moyenne"));
        coefficients.push_back(OutputCell::ofDecimal(toNumber(member(subject, "coefficient"), 1.0)));
        sheet.columnWidths.push_back(13);
    }
    // These two captions go in the names row only; the other header rows end at the last subject.
    names.push_back(OutputCell::ofText("Moyenne"));
    names.push_back(OutputCell::ofText("Rang"));
    sheet.columnWidths.push_back(11);
    sheet.columnWidths.push_back(8);
    sheet.rows.push_back(std::move(names));
    if (!assessments.empty())
        sheet.rows.push_back(std::move(titles));
    sheet.rows.push_back(std::move(coefficients));

    const Json& cards = set["bulletins"];
    for (const Json& card : cards) {
        const Json& student = card["student"];
        std::vector<OutputCell> row = {text(student, "matricule"), text(student, "last_name"),
                                       text(student, "first_name")};
        // The subject is not looked up by name: the card's rows are expected in the order of
        // `subjects`, or grades would land under the wrong heading.
        for (const Json& subjectRow : card["rows"]) {
            if (!assessments.empty()) {
                const Json& marks = memberOrNull(subjectRow, "marks");
                for (const std::string& title : assessments) {
                    // Marks are keyed by assessment title. A mark that is missing or not a number
                    // still takes an empty cell, to keep the later columns aligned.
                    const Json& mark = memberOrNull(marks, title);
                    row.push_back(mark.is_number() ? OutputCell::ofDecimal(mark.get<double>()) : OutputCell::empty());
                }
            }
            // A grade that is not a number leaves the cell empty instead of showing 0, which would
            // read as a real result.
            const Json& grade = subjectRow["grade"];
            const auto mean = grade.is_number() ? toNumber(&grade, std::nullopt) : std::nullopt;
            // Rounded as the card prints it.
            row.push_back(mean ? OutputCell::ofDecimal(bulletins::roundDecimals(*mean, 2)) : OutputCell::empty());
        }
        if (bulletins::isClassified(card)) {
            row.push_back(OutputCell::ofDecimal(toNumber(member(card, "average"), 0.0)));
            row.push_back(OutputCell::ofWhole(toNumber(member(card, "rank"), 0.0)));
        } else {
            // Not classified: no average, no rank, as on the card.
            row.push_back(OutputCell::ofText(std::string(bulletins::kUnclassified)));
            row.push_back(OutputCell::empty());
        }
        sheet.rows.push_back(std::move(row));
    }

    // Zero-based index of the Moyenne column: three identity columns, then each subject's marks
    // and grade. With 4 subjects and 2 assessments it is 3 + 4 * 3 = 15; with no assessments it is
    // 3 + 4 = 7.
    const size_t averageColumn = 3 + subjects.size() * (assessments.size() + 1);
    auto summary = [&](const char* caption, const char* key) {
        // The row is just long enough to reach the average column. The caption sits in the third
        // column, under Prénoms, and the cells between keep their default value.
        std::vector<OutputCell> row(averageColumn + 1);
        row[2] = OutputCell::ofText(caption);
        row[averageColumn] = OutputCell::ofDecimal(toNumber(member(set, key), 0.0));
        sheet.rows.push_back(std::move(row));
    };
    // A blank row separates the pupils from the class figures.
    sheet.rows.push_back({});
    summary("Moyenne de la classe", "classAverage");
    summary("Meilleure moyenne", "bestAverage");
    return sheet;
}

}  // namespace kerovane::actions
