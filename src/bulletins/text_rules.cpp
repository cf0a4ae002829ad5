/*
 * Turns column settings and a bulletin's data into the texts printed on a card. A table column is
 * first resolved to a ColumnSource, from its stored source or, failing that, from words in its
 * title; cellValue then reads the matching field of a subject row. summaryValue and summaryTitle
 * work from a key instead, and periodHeading from the period's name.
 */
#include "bulletins/text_rules.h"

#include <cmath>

#include "bulletins/rounding.h"
#include "common/periods.h"
#include "common/text.h"
#include "common/values.h"
#include "store/default_lists.h"
#include "store/settings.h"

namespace kerovane::bulletins {

namespace {

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// A mean with two decimals, or nothing when there is none. Zero is a mean.
std::string meanText(const Json* value)
{
    // Filtered out here because formatNumber would write null and empty text as 0,00.
    if (value == nullptr || value->is_null() || (value->is_string() && value->get_ref<const std::string&>().empty()))
        return {};
    return formatNumber(*value, 2);
}

std::string formatUnlessZero(double value)
{
    return value == 0 ? std::string() : formatNumber(value, 2);
}

}  // namespace

ColumnContent columnContent(std::string_view title)
{
    const std::string upper = upperCase(title);
    // The order of the tests decides titles that match twice: "Note coef." is a coefficient and
    // "Total des notes" a weighted mean, because COEF and TOTAL are tried before NOTE.
    if (contains(upper, "COEF"))
        return ColumnContent::Coefficient;
    if (contains(upper, "RANG"))
        return ColumnContent::SubjectRank;
    if (contains(upper, "APPR") || contains(upper, "OBS"))
        return ColumnContent::Observation;
    if (contains(upper, "TOTAL") || contains(upper, "POINT"))
        return ColumnContent::WeightedMean;
    if (contains(upper, "MOYENNE") || contains(upper, "EXAMEN") || contains(upper, "NOTE") || contains(upper, "DS"))
        return ColumnContent::Mean;
    return ColumnContent::Nothing;
}

ColumnSource columnSource(std::string_view source, std::string_view title)
{
    if (source.empty() || !store::isColumnSource(source))
        return {columnContent(title), {}};
    // What follows the prefix, trimmed, is the key cellValue looks up in the row's marks.
    if (source.starts_with(store::kAssessmentSource))
        return {ColumnContent::Assessment, trimWhiteSpace(source.substr(store::kAssessmentSource.size()))};
    static const std::pair<std::string_view, ColumnContent> kNamed[] = {
        {"grade", ColumnContent::Mean},
        {"coefficient", ColumnContent::Coefficient},
        {"points", ColumnContent::WeightedMean},
        {"rank", ColumnContent::SubjectRank},
        {"observation", ColumnContent::Observation},
        {"class_average", ColumnContent::ClassAverage},
        {"class_lowest", ColumnContent::ClassLowest},
        {"class_highest", ColumnContent::ClassHighest},
    };
    for (const auto& [name, content] : kNamed)
        if (source == name)
            return {content, {}};
    return {ColumnContent::Nothing, {}};
}

std::string cellValue(const ColumnSource& source, const Json& row)
{
    if (source.content != ColumnContent::Assessment)
        return cellValue(source.content, row);
    // The annual card and a year without assessments have no marks: nothing
    // rather than another number.
    const Json* marks = member(row, "marks");
    return marks != nullptr && marks->is_object() ? meanText(member(*marks, source.assessment)) : std::string();
}

std::string columnTitle(std::string_view title, std::string_view source, double gradeMax)
{
    if (!source.starts_with(store::kAssessmentSource))
        return std::string(title);
    // A title is adapted just when title and source both equal a default column; one worded
    // otherwise stays as written. A default title ending in /20 becomes /10 for a maximum of 10
    // and /12,50 for 12.5.
    for (const Json& column : store::newFileColumnsList()) {
        if (column["title"] == title && column["source"] == source) {
            const std::string text(title);
            return text.substr(0, text.rfind('/') + 1) +
                   formatNumber(gradeMax, gradeMax == std::trunc(gradeMax) ? 0 : 2);
        }
    }
    return std::string(title);
}

std::string cellValue(ColumnContent content, const Json& row)
{
    // Coefficients and ranks of 0 print blank through textOrEmpty, whereas a mean of 0 prints as
    // 0,00.
    switch (content) {
    case ColumnContent::Coefficient:
        return textOrEmpty(member(row, "coefficient"));
    case ColumnContent::SubjectRank:
        return textOrEmpty(member(row, "subjectRank"));
    case ColumnContent::Observation:
        return textOrEmpty(member(row, "observation"));
    case ColumnContent::WeightedMean:
        return meanText(member(row, "weighted"));
    case ColumnContent::Mean:
        return meanText(member(row, "grade"));
    case ColumnContent::ClassAverage:
        return meanText(member(row, "classAverage"));
    case ColumnContent::ClassLowest:
        return meanText(member(row, "classLowest"));
    case ColumnContent::ClassHighest:
        return meanText(member(row, "classHighest"));
    case ColumnContent::Assessment:
    case ColumnContent::Nothing:
        break;
    }
    return {};
}

std::string cellValueForColumn(std::string_view title, const Json& row)
{
    return cellValue(columnContent(title), row);
}

bool isClassified(const Json& bulletin)
{
    // An absent total of coefficients reads as 0, so such a pupil is unclassified.
    return toNumber(member(bulletin, "totalCoef"), 0.0) > 0;
}

std::string summaryValue(std::string_view key, const Json& bulletin, double classAverage, double bestAverage,
                         double gradeMax)
{
    // Tested first, so that a pupil without coefficients does not get an average of 0,00 or a
    // rank.
    if ((key == "average" || key == "rank") && !isClassified(bulletin))
        return std::string(kUnclassified);
    if (key == "total") {
        const double totalCoef = toNumber(member(bulletin, "totalCoef"), 0.0);
        // With 250.5 weighted points, coefficients adding up to 18 and a maximum of 20 this gives
        // "250,50 / 360"; an absent sum becomes null and prints 0,00.
        return formatNumber(valueOr(member(bulletin, "totalWeighted"), nullptr), 2) + " / " +
               formatNumber(totalCoef * gradeMax, 0);
    }
    if (key == "average")
        return formatNumber(valueOr(member(bulletin, "average"), nullptr), 2) + " / " + formatNumber(gradeMax, 0);
    if (key == "rank")
        return textOrEmpty(member(bulletin, "rank")) + " / " + textOrEmpty(member(bulletin, "classSize"));
    if (key == "bestAverage")
        return formatUnlessZero(bestAverage);
    if (key == "classAverage")
        return formatUnlessZero(classAverage);
    return {};
}

std::string summaryTitle(std::string_view title, std::string_view key, std::string_view period)
{
    // The comparison is exact, so a title the school has reworded is kept even on an annual card.
    if (key == "average" && isAnnual(period) && title == "Moyenne Trimestrielle")
        return "Moyenne annuelle";
    return std::string(title);
}

std::string periodHeading(std::string_view period)
{
    const std::string lower = lowerCase(period);
    // The digits are sought anywhere in the name, 1 before 2 before 3, and "ann" after them. A
    // name matching none is printed in capitals, and an empty one counts as the first term.
    if (contains(lower, "1"))
        return "TRIMESTRE I";
    if (contains(lower, "2"))
        return "TRIMESTRE II";
    if (contains(lower, "3"))
        return "TRIMESTRE III";
    if (contains(lower, "ann"))
        return "ANNUEL";
    return period.empty() ? std::string("TRIMESTRE I") : upperCase(period);
}

}  // namespace kerovane::bulletins
