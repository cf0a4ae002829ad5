#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// What a class's cards are computed from, as read from the database: rows as
// the tables hold them.
struct ClassData {
    Json school;  // the schools row, or null
    Json settings;  // normalised
    Json schoolClass;  // the classes row, or null for an unknown class
    std::string period;
    Json students;  // enrolled in the class under its year, in French order of last name, first names, matricule
    Json subjects;  // by sort_order, then name
    Json grades;  // of the period, or of the three terms for "Annuel"
    Json termRecords;  // of the period
    // For "Annuel": the three terms' records, whose absences and lateness
    // add up on the card of a pupil without an "Annuel" record.
    Json termRecordsOfTerms = Json::array();
    // The class's year's assessments ({id, title}, in their order) and, for a
    // term, the marks of the period: the card's columns bound to an
    // assessment print them.
    Json assessments = Json::array();
    struct Mark {
        std::int64_t student = 0;
        std::int64_t subject = 0;
        std::int64_t assessment = 0;
        Json mark;  // as stored: a number, or null
    };
    std::vector<Mark> marks;
};

// Reads the class for one period (the SQL half of computeBulletins). Throws
// "classId requis" as computeBulletins does.
ClassData readClass(db::Database& db, const Json& classId, const Json& period);

// The BulletinSet of that data, without touching a database.
Json computeBulletinSet(ClassData data);

// The top of the grading scale: the settings' grade_max, or 20 when it is
// not above 0. The appreciation's thresholds (16, 14, 12 and 10 out of 20)
// are taken on this scale.
double gradeScale(const Json& settings);

}  // namespace kerovane::bulletins
