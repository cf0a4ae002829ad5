#pragma once

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::bulletins {

// The report cards of every pupil enrolled in the class (under the class's own
// year) for one period: a BulletinSet {school, settings, class, period,
// classAverage, bestAverage, bulletins}. "Annuel" averages the three terms'
// grades subject by subject. Only reads, and ignores the year lock, so a
// closed year's cards can still be produced.
//
// `classId` is taken as received (number or decimal text); `period` is a
// label, "Trimestre 1" when empty. Throws kerovane::Error "classId requis"
// when the id reads as 0 or as no number, before any read; an unknown class
// is no error (class null, no bulletin).
Json computeBulletins(db::Database& db, const Json& classId, const Json& period);

}  // namespace kerovane::bulletins
