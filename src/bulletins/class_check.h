#pragma once

#include <string>
#include <vector>

#include "bulletins/compute.h"
#include "common/json.h"

namespace kerovane::bulletins {

// What a careful secretary looks for in a class before printing its cards.
enum class FindingKind {
    MissingGrade,  // a subject without a grade for a pupil
    NoGrade,  // a pupil without any grade in the period
    GradeAboveMax,  // a grade above grade_max
    GradeNotNumber,  // a grade that does not read as a number
    NoConduct,  // no conduct entered for the period
    NoAppreciation,  // no general appreciation entered for the period
    TextAdjusted,  // a text of the card printed at the smallest size, or cut
    TableOverflow,  // even the shortest rows leave the blocks on the signatures
    ZeroCoefficient,  // a subject that counts for nothing
    SharedRank,  // two pupils or more share a rank (information only)
    NoMatricule,  // a pupil without matricule
    SampleSchool,  // the school is still the one a new file starts with
};

struct Finding {
    Json studentId;  // null for what concerns the whole class
    std::string name;  // "NOM Prénoms", empty for the whole class
    FindingKind kind = FindingKind::MissingGrade;
    std::string text;  // in French, saying what to fix
};

// Conduct or general appreciation missing for this many pupils or more is
// one finding for the class, naming them, rather than one per pupil.
inline constexpr size_t kPupilsGroupedFrom = 4;
// How many pupils such a finding names before it ends with "…".
inline constexpr size_t kPupilsNamed = 10;

// The findings of one class and period, pupils in class order, the class's
// own findings first. The cards are measured on the settings' paper size
// exactly as they are drawn, so a text reported shrunk or cut is one that
// will print so. Reads nothing: `data` is the class as readClass gives it.
std::vector<Finding> checkClass(const ClassData& data);

// A short stable name of the kind, for the route's answer ("missing_grade"…).
std::string findingKindName(FindingKind kind);

// Whether the finding is only worth knowing, not something to fix.
bool isInformation(FindingKind kind);

// {"findings": [{studentId, pupil, kind, information, text}…]}.
Json findingsJson(const std::vector<Finding>& findings);

}  // namespace kerovane::bulletins
