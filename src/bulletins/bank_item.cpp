/*
 * Flattens a Bulletin's nested student and class records, with its period, average and rank, into
 * one single-level record that also carries the PDF as a data URI.
 */
#include "bulletins/bank_item.h"

#include "bulletins/file_names.h"
#include "common/values.h"

namespace kerovane::bulletins {

Json bankItemFromBulletin(const Json& bulletin, std::string dataUri)
{
    const Json& student = memberOrNull(bulletin, "student");
    const Json& group = memberOrNull(bulletin, "class");
    // Ids, period, average and rank keep their JSON type, null when missing; the class name and
    // school year become text, empty when missing.
    return Json{{"student_id", memberOrNull(student, "id")},
                {"class_id", memberOrNull(group, "id")},
                {"period", memberOrNull(bulletin, "period")},
                {"student_name", studentDisplayName(student)},
                {"class_name", textOrEmpty(member(group, "name"))},
                {"school_year", textOrEmpty(member(group, "school_year"))},
                {"average", memberOrNull(bulletin, "average")},
                {"rank", memberOrNull(bulletin, "rank")},
                {"pdf_data", std::move(dataUri)}};
}

}  // namespace kerovane::bulletins
