#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::store {

// The assessments a new year starts with: "DS 1" and "DS 2" of weight 1,
// "Examen" of weight 2, in that order.
const Json& defaultAssessments();

// Gives the year the default assessments.
void addDefaultAssessments(db::Database& db, std::int64_t yearId);

// Gives the year the assessments of another, in their order (a new year
// follows the one before it).
void copyAssessments(db::Database& db, std::int64_t fromYearId, std::int64_t toYearId);

}  // namespace kerovane::store
