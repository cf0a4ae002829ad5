/*
 * Converts the typed rows into JSON objects, one toJson overload per row type, chosen by the
 * argument's type. Each is a plain copy under keys spelled like the struct's fields: nothing is
 * computed, checked or looked up, so the result is only as fresh as the row passed in. A field
 * added to a struct does not appear in the JSON until it is listed here too.
 */
#include "actions/window_rows.h"

namespace kerovane::actions {

Json toJson(const ClassRow& row)
{
    // Each inner pair is a text key and its value; that shape is what makes the list build an
    // object and not an array.
    return Json{{"id", row.id},
                {"name", row.name},
                {"level", row.level},
                {"cycle", row.cycle},
                {"school_year", row.school_year},
                {"sort_order", row.sort_order},
                {"created_at", row.created_at}};
}

// The photo is not part of this object; studentPhoto answers it separately.
Json toJson(const StudentRow& row)
{
    return Json{{"id", row.id},
                {"matricule", row.matricule},
                {"first_name", row.first_name},
                {"last_name", row.last_name},
                {"gender", row.gender},
                {"birth_date", row.birth_date},
                {"birth_place", row.birth_place},
                {"address", row.address},
                {"guardian", row.guardian},
                {"phone", row.phone}};
}

// The names of the class and the pupil stand beside their ids, so a reader can show an enrolment
// without looking either up.
Json toJson(const EnrollmentRow& row)
{
    return Json{{"id", row.id},
                {"student_id", row.student_id},
                {"class_id", row.class_id},
                {"school_year", row.school_year},
                {"created_at", row.created_at},
                {"class_name", row.class_name},
                {"class_cycle", row.class_cycle},
                {"first_name", row.first_name},
                {"last_name", row.last_name},
                {"matricule", row.matricule}};
}

// Carries code, which createSubject and updateSubject do not write.
Json toJson(const SubjectRow& row)
{
    return Json{{"id", row.id},
                {"class_id", row.class_id},
                {"name", row.name},
                {"code", row.code},
                {"coefficient", row.coefficient},
                {"teacher", row.teacher},
                {"sort_order", row.sort_order}};
}

Json toJson(const GradeRow& row)
{
    return Json{{"id", row.id},
                {"student_id", row.student_id},
                {"class_id", row.class_id},
                {"subject_id", row.subject_id},
                {"period", row.period},
                {"grade", row.grade},
                {"observation", row.observation}};
}

// Leaves out updated_at, which saveTermRecords sets on each save.
Json toJson(const TermRecordRow& row)
{
    return Json{{"id", row.id},
                {"student_id", row.student_id},
                {"class_id", row.class_id},
                {"period", row.period},
                {"conduct", row.conduct},
                {"absences", row.absences},
                {"delays", row.delays},
                {"general_appreciation", row.general_appreciation}};
}

// Refers to its year by id, where classes and enrolments carry school_year.
Json toJson(const AssessmentRow& row)
{
    return Json{{"id", row.id},
                {"year_id", row.year_id},
                {"title", row.title},
                {"weight", row.weight},
                {"sort_order", row.sort_order}};
}

// Close to a grade, but tied to one assessment as well, and its value is under "mark", not
// "grade".
Json toJson(const MarkRow& row)
{
    return Json{{"id", row.id},
                {"student_id", row.student_id},
                {"class_id", row.class_id},
                {"subject_id", row.subject_id},
                {"period", row.period},
                {"assessment_id", row.assessment_id},
                {"mark", row.mark},
                {"observation", row.observation}};
}

}  // namespace kerovane::actions
