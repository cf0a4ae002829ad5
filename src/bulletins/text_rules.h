#pragma once

#include <string>
#include <string_view>

#include "common/json.h"

namespace kerovane::bulletins {

// What a table column titled `title` shows for a BulletinRow (or for a blank
// row, an empty object). The upper-cased title is searched, in this order,
// for COEF (coefficient), RANG (subject rank), APPR or OBS (observation),
// TOTAL or POINT (weighted mean), MOYENNE, EXAMEN, NOTE or DS (subject mean);
// the first match wins and no match shows nothing. A mean of 0 is a real
// result and shows as 0,00; only a missing mean leaves the cell empty.
std::string cellValueForColumn(std::string_view title, const Json& row);

// The same rule in two steps, so that a table decides once per column.
enum class ColumnContent {
    Coefficient,
    SubjectRank,
    Observation,
    WeightedMean,
    Mean,
    Assessment,  // the mark of one assessment (the row's `marks`, by title)
    ClassAverage,  // the class's mean, lowest and highest term grade of the subject
    ClassLowest,
    ClassHighest,
    Nothing
};
struct ColumnSource {
    ColumnContent content = ColumnContent::Nothing;
    std::string assessment;  // ColumnContent::Assessment: its title
};
ColumnContent columnContent(std::string_view title);
// A column's explicit `source` (store::isColumnSource) decides; without one,
// its title does, as above.
ColumnSource columnSource(std::string_view source, std::string_view title);
std::string cellValue(const ColumnSource& source, const Json& row);
std::string cellValue(ColumnContent content, const Json& row);

// A column's title as printed: the title a new file gives a column bound to
// an assessment ("DS 1/20", "Examen /20") follows the scale of the grades
// ("DS 1/10" when they are out of 10); any other title prints as written.
std::string columnTitle(std::string_view title, std::string_view source, double gradeMax);

// A pupil without any grade has no average and no rank: his card says so
// where they would stand.
inline constexpr std::string_view kUnclassified = "Non classé";
// Whether the card has an average and a rank: some subject has a grade.
bool isClassified(const Json& bulletin);

// The value cell of a summary row: key total, average, rank, bestAverage or
// classAverage; any other key shows nothing. The average and the rank of a
// pupil who is not classified read "Non classé".
std::string summaryValue(std::string_view key, const Json& bulletin, double classAverage, double bestAverage,
                         double gradeMax);

// The title a summary row prints: its own, except the default title of the
// average, which reads "Moyenne annuelle" on the annual card.
std::string summaryTitle(std::string_view title, std::string_view key, std::string_view period);

// The heading of the period band: TRIMESTRE I, II, III, ANNUEL, or the label
// upper-cased.
std::string periodHeading(std::string_view period);

}  // namespace kerovane::bulletins
