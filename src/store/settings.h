#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace kerovane::db {
class Database;
}

namespace kerovane::store {

// The bulletin settings record, normalised from a bulletin_settings row (or
// from null: every field at its default). Never fails.
Json normalizeSettings(const Json& row);

// The two stored lists, from a row's table_columns / summary_rows value (a
// list, or JSON text).
Json normalizeColumns(const Json& row);
Json normalizeSummaryRows(const Json& row);

// "A5", "A4" or "A3" ("A4" for anything else).
std::string normalizePaperSize(const Json& value);

// Writes the row from the customisation form's object and returns the
// normalised settings as stored (POST /settings).
Json saveSettings(db::Database& db, const Json& body);

// The interface's own defaults (also used by the page drawing).
const Json& defaultSettings();

// The lists as the interface shows and the page drawing draws them.
Json displayColumns(const Json& settings);
Json displaySummaryRows(const Json& settings);

struct BulletinColumn {
    std::string title;
    double width = 0;
    std::string source;  // what the column shows (isColumnSource), or empty: chosen by its title
};

// What a card column may show, named in its `source`: "assessment:" and an
// assessment's title, or one of "grade" (the subject's term grade),
// "coefficient", "points" (grade × coefficient), "rank" (the subject rank),
// "observation", "class_average", "class_lowest", "class_highest" (the
// class's mean, lowest and highest term grade of the subject).
inline constexpr std::string_view kAssessmentSource = "assessment:";
bool isColumnSource(std::string_view source);

struct SummaryRow {
    std::string title;
    std::string key;  // total, average, rank, bestAverage, classAverage, empty…
};

// The settings as a card is drawn with them, typed. Every default is the
// one of defaultSettings().
struct BulletinSettings {
    std::string primaryColor;
    std::string secondaryColor;
    std::string backgroundColor;
    std::string paperBackground;
    std::string tableHeaderColor;
    std::string titleColor;
    std::string tableBorderColor;
    std::string paperSize;
    double gradeMax = 0;
    double passingAverage = 0;
    long long tableRows = 0;
    double subjectWidth = 0;
    std::vector<BulletinColumn> tableColumns;
    bool showStudentPhoto = false;
    std::vector<SummaryRow> summaryRows;
    double summaryLabelWidth = 0;
    double summaryValueWidth = 0;
    double summaryRowHeight = 0;
    double appreciationBoxWidth = 0;
    double appreciationBoxHeight = 0;
};

// Reads the settings a card is drawn with, from the normalised record or
// from the customisation form's own copy as typed: a field that is empty or
// 0 takes its default, the lists are displayColumns and displaySummaryRows,
// the paper size is normalised.
BulletinSettings drawingSettings(const Json& settings);

}  // namespace kerovane::store
