#include "bulletins/compute.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bulletins/rounding.h"
#include "bulletins/text_rules.h"
#include "common/error.h"
#include "common/periods.h"
#include "common/values.h"
#include "database/database.h"
#include "store/settings.h"

namespace kerovane::bulletins {

namespace {

constexpr double kNoMean = std::numeric_limits<double>::quiet_NaN();

// Row ids as SQLite hands them back. A grade row whose pupil or subject id is
// not an integer (only a restored backup can hold one) matches no pupil and no
// subject, so it is simply never looked up.
std::optional<std::int64_t> rowId(const Json* value)
{
    if (value == nullptr)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        if (number == std::trunc(number) && std::abs(number) < 9007199254740992.0)
            return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

struct GradeKey {
    std::int64_t student;
    std::int64_t subject;
    bool operator==(const GradeKey&) const = default;
};

struct GradeKeyHash {
    size_t operator()(const GradeKey& key) const noexcept
    {
        const auto a = static_cast<std::uint64_t>(key.student);
        const auto b = static_cast<std::uint64_t>(key.subject);
        return std::hash<std::uint64_t>{}(a * 0x9E3779B97F4A7C15ULL ^ b);
    }
};

// What the grade rows of one pupil and subject add up to, across the grade
// periods read. The sum runs in row order, so "Annuel" means are the same
// whatever the number of terms present.
struct GradeCell {
    double sum = 0;
    int count = 0;
    const Json* observation = nullptr;  // first non-empty one, in row order
};

using GradeIndex = std::unordered_map<GradeKey, GradeCell, GradeKeyHash>;

GradeIndex indexGrades(const Json& gradeRows)
{
    GradeIndex index;
    index.reserve(gradeRows.size());
    for (const Json& row : gradeRows) {
        const auto student = rowId(member(row, "student_id"));
        const auto subject = rowId(member(row, "subject_id"));
        if (!student || !subject)
            continue;
        GradeCell& cell = index[GradeKey{*student, *subject}];
        const Json* grade = member(row, "grade");
        const bool skipped = grade == nullptr || grade->is_null() ||
                             (grade->is_string() && grade->get_ref<const std::string&>().empty());
        if (!skipped) {
            // A text that does not read as a number poisons the mean on
            // purpose: the subject then counts for nothing and prints empty.
            cell.sum += toNumber(grade, std::optional<double>()).value_or(kNoMean);
            ++cell.count;
        }
        const Json* observation = member(row, "observation");
        if (cell.observation == nullptr && !isEmptyValue(observation))
            cell.observation = observation;
    }
    return index;
}

// Competition ranking, highest first: equal values share the rank of the
// first of the tie and the next lower value takes its own position
// (15, 14, 14, 12 -> 1, 2, 2, 4). Values are compared exactly. Entries that
// are not finite get rank 0 (no rank).
std::vector<int> competitionRanks(const std::vector<double>& values)
{
    std::vector<size_t> order;
    order.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        if (std::isfinite(values[i]))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] > values[b]; });
    std::vector<int> ranks(values.size(), 0);
    for (size_t position = 0; position < order.size(); ++position) {
        const size_t i = order[position];
        if (position > 0 && !(values[i] < values[order[position - 1]]))
            ranks[i] = ranks[order[position - 1]];
        else
            ranks[i] = static_cast<int>(position) + 1;
    }
    return ranks;
}

// The marks of the period by pupil, subject and assessment.
struct MarkKey {
    std::int64_t student;
    std::int64_t subject;
    std::int64_t assessment;
    bool operator==(const MarkKey&) const = default;
};

struct MarkKeyHash {
    size_t operator()(const MarkKey& key) const noexcept
    {
        std::uint64_t h = static_cast<std::uint64_t>(key.student) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<std::uint64_t>(key.subject) + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2);
        h ^= static_cast<std::uint64_t>(key.assessment) + 0x94D049BB133111EBULL + (h << 6) + (h >> 2);
        return std::hash<std::uint64_t>{}(h);
    }
};

using MarkIndex = std::unordered_map<MarkKey, const Json*, MarkKeyHash>;

MarkIndex indexMarks(const std::vector<ClassData::Mark>& marks)
{
    MarkIndex index;
    index.reserve(marks.size());
    for (const ClassData::Mark& mark : marks)
        index.emplace(MarkKey{mark.student, mark.subject, mark.assessment}, &mark.mark);
    return index;
}

struct AssessmentColumn {
    std::int64_t id;
    std::string title;
};

// A row's marks by assessment title, in the assessments' order; null where
// the pupil has none.
Json marksOf(const MarkIndex& marks, const std::vector<AssessmentColumn>& assessments,
             std::optional<std::int64_t> student, std::optional<std::int64_t> subject)
{
    Json out = Json::object();
    for (const AssessmentColumn& assessment : assessments) {
        const Json* value = nullptr;
        if (student && subject)
            if (const auto found = marks.find(MarkKey{*student, *subject, assessment.id}); found != marks.end())
                value = found->second;
        out[assessment.title] = value != nullptr ? *value : Json(nullptr);
    }
    return out;
}

// The class's figures of one subject's term grades.
struct SubjectStats {
    double average = kNoMean;
    double lowest = kNoMean;
    double highest = kNoMean;
};

std::vector<SubjectStats> subjectStats(const std::vector<std::vector<double>>& means)
{
    std::vector<SubjectStats> stats(means.size());
    for (size_t j = 0; j < means.size(); ++j) {
        double sum = 0;
        int count = 0;
        for (const double mean : means[j]) {
            if (!std::isfinite(mean))
                continue;
            sum += mean;
            ++count;
            stats[j].lowest = std::isfinite(stats[j].lowest) ? std::min(stats[j].lowest, mean) : mean;
            stats[j].highest = std::isfinite(stats[j].highest) ? std::max(stats[j].highest, mean) : mean;
        }
        if (count > 0)
            stats[j].average = roundDecimals(sum / count, 2);
    }
    return stats;
}

// Whether a column of the card prints the class's figures of a subject: only
// then do the rows carry them.
bool columnsShowClassFigures(const Json& settings)
{
    for (const Json& column : store::displayColumns(settings)) {
        const std::string source = textOrEmpty(member(column, "source"));
        if (source.starts_with("class_"))
            return true;
    }
    return false;
}

std::string decisionFor(double mean, double passingAverage)
{
    return mean >= passingAverage ? "Admis(e)" : "Insuffisant / À suivre";
}

// The thresholds 16, 14, 12 and 10 out of 20 follow the scale: a mean m on
// a scale of gradeMax is compared as m × 20 ÷ gradeMax. Each threshold is
// brought to the scale instead, so that on 20 the comparisons stay exact.
std::string appreciationFor(double mean, double gradeMax)
{
    struct Band {
        double threshold;  // out of 20
        const char* text;
    };
    static constexpr Band kBands[] = {{16, "Très bien"}, {14, "Bien"}, {12, "Assez bien"}, {10, "Passable"}};
    for (const Band& band : kBands)
        if (mean >= band.threshold * gradeMax / 20)
            return band.text;
    return "Insuffisant";
}

Json nullableNumber(double value)
{
    return std::isfinite(value) ? numberJson(value) : Json(nullptr);
}

}  // namespace

double gradeScale(const Json& settings)
{
    const double gradeMax = toNumber(member(settings, "grade_max"), 20.0);
    return gradeMax > 0 ? gradeMax : 20.0;
}

ClassData readClass(db::Database& db, const Json& classId, const Json& period)
{
    const std::optional<double> id = toNumber(&classId, std::optional<double>());
    if (!id || *id == 0)
        throw Error("classId requis");
    const Json idValue = numberJson(*id);
    ClassData data;
    data.period = isEmptyValue(period) ? std::string(kDefaultPeriod) : textOrEmpty(&period);

    data.school = db::selectFirstRow(db, "SELECT * FROM schools WHERE id=1");
    data.settings = store::normalizeSettings(db::selectFirstRow(db, "SELECT * FROM bulletin_settings WHERE id=1"));
    data.schoolClass = db::selectFirstRow(db, "SELECT * FROM classes WHERE id=?", Json::array({idValue}));
    const Json classYear = data.schoolClass.is_null() ? Json("") : data.schoolClass.value("school_year", Json());
    data.students = db.select(
        "SELECT s.* FROM students s JOIN enrollments e ON e.student_id = s.id "
        "WHERE e.class_id = ? AND e.school_year=? ORDER BY s.last_name COLLATE french, s.first_name COLLATE french, "
        "s.matricule COLLATE french, s.id",
        Json::array({idValue, classYear}));
    data.subjects =
        db.select("SELECT * FROM subjects WHERE class_id=? ORDER BY sort_order, name", Json::array({idValue}));

    std::vector<std::string> gradePeriods{data.period};
    if (isAnnual(data.period))
        gradePeriods.assign(kTerms.begin(), kTerms.end());
    std::string gradeSql = "SELECT * FROM grades WHERE class_id=? AND period IN (";
    Json gradeValues = Json::array({idValue});
    for (size_t i = 0; i < gradePeriods.size(); ++i) {
        gradeSql += i == 0 ? "?" : ",?";
        gradeValues.push_back(gradePeriods[i]);
    }
    // In the order they were stored, which decides whose observation is kept.
    gradeSql += ") ORDER BY id";
    data.grades = db.select(gradeSql, gradeValues);
    data.termRecords = db.select("SELECT * FROM term_records WHERE class_id=? AND period=? ORDER BY id",
                                 Json::array({idValue, data.period}));
    data.assessments = db.select("SELECT a.id, a.title FROM assessments a JOIN academic_years y ON y.id = a.year_id "
                                 "WHERE y.name = ? ORDER BY a.sort_order, a.id",
                                 Json::array({classYear}));
    if (!data.assessments.empty() && !isAnnual(data.period))
        db.eachRow("SELECT student_id, subject_id, assessment_id, mark FROM marks WHERE class_id = ? AND period = ? "
                   "ORDER BY id",
                   Json::array({idValue, data.period}), [&](const db::RowReader& r) {
                       data.marks.push_back({r.integer(0), r.integer(1), r.integer(2), r.value(3)});
                   });
    if (isAnnual(data.period))
        data.termRecordsOfTerms = db.select(
            "SELECT student_id, period, absences, delays FROM term_records WHERE class_id=? AND period IN (?, ?, ?) "
            "ORDER BY id",
            Json::array({idValue, kTerms[0], kTerms[1], kTerms[2]}));
    return data;
}

Json computeBulletinSet(ClassData data)
{
    const std::string& label = data.period;
    Json& students = data.students;
    const Json& subjects = data.subjects;
    const Json& termRows = data.termRecords;
    Json& settings = data.settings;
    Json& classRow = data.schoolClass;
    Json& school = data.school;

    const GradeIndex grades = indexGrades(data.grades);
    std::unordered_map<std::int64_t, size_t> termByStudent;
    for (size_t i = 0; i < termRows.size(); ++i)
        if (const auto student = rowId(member(termRows[i], "student_id")))
            termByStudent.emplace(*student, i);  // keeps the first
    // The year's absences and lateness, for an annual card without a record
    // of its own: the sum of the terms' (the first record of each term).
    struct YearCounts {
        long long absences = 0;
        long long delays = 0;
        std::set<std::string> terms;
    };
    std::unordered_map<std::int64_t, YearCounts> yearCounts;
    for (const Json& row : data.termRecordsOfTerms) {
        const auto student = rowId(member(row, "student_id"));
        if (!student)
            continue;
        YearCounts& counts = yearCounts[*student];
        if (!counts.terms.insert(textOrEmpty(member(row, "period"))).second)
            continue;
        counts.absences += std::max(0LL, leadingInteger(member(row, "absences")).value_or(0));
        counts.delays += std::max(0LL, leadingInteger(member(row, "delays")).value_or(0));
    }

    const size_t studentCount = students.size();
    const size_t subjectCount = subjects.size();
    std::vector<double> coefficients(subjectCount);
    std::vector<std::optional<std::int64_t>> subjectIds(subjectCount);
    for (size_t j = 0; j < subjectCount; ++j) {
        coefficients[j] = toNumber(member(subjects[j], "coefficient"), 1.0);
        subjectIds[j] = rowId(member(subjects[j], "id"));
    }

    // means[j][i]: pupil i's mean in subject j, NaN when there is none.
    std::vector<std::vector<double>> means(subjectCount, std::vector<double>(studentCount, kNoMean));
    std::vector<std::vector<const Json*>> observations(subjectCount, std::vector<const Json*>(studentCount));
    for (size_t i = 0; i < studentCount; ++i) {
        const auto student = rowId(member(students[i], "id"));
        for (size_t j = 0; j < subjectCount; ++j) {
            if (!student || !subjectIds[j])
                continue;
            auto it = grades.find(GradeKey{*student, *subjectIds[j]});
            if (it == grades.end())
                continue;
            if (it->second.count > 0)
                means[j][i] = it->second.sum / it->second.count;
            observations[j][i] = it->second.observation;
        }
    }
    std::vector<std::vector<int>> subjectRanks(subjectCount);
    for (size_t j = 0; j < subjectCount; ++j)
        subjectRanks[j] = competitionRanks(means[j]);
    const MarkIndex marks = indexMarks(data.marks);
    std::vector<AssessmentColumn> assessmentColumns;
    for (const Json& assessment : data.assessments)
        if (const auto id = rowId(member(assessment, "id")))
            assessmentColumns.push_back({*id, textOrEmpty(member(assessment, "title"))});
    // Rows carry marks only where the class has some for the period: callers
    // who never give marks get the answers they always got.
    const bool withMarks = !data.assessments.empty() && !isAnnual(label) && !marks.empty();
    const std::vector<SubjectStats> stats =
        columnsShowClassFigures(settings) ? subjectStats(means) : std::vector<SubjectStats>();

    const double passingAverage = toNumber(member(settings, "passing_average"), 10.0);
    const double gradeMax = gradeScale(settings);
    Json bulletins = Json::array();
    std::vector<double> averages(studentCount);
    for (size_t i = 0; i < studentCount; ++i) {
        double totalCoef = 0;
        double totalWeighted = 0;
        Json rows = Json::array();
        for (size_t j = 0; j < subjectCount; ++j) {
            const double mean = means[j][i];
            const double coefficient = coefficients[j];
            const bool hasMean = std::isfinite(mean);
            if (hasMean) {
                totalCoef += coefficient;
                totalWeighted += mean * coefficient;
            }
            Json row = Json::object();
            row["subject_id"] = subjects[j].value("id", Json());
            row["subject"] = subjects[j].value("name", Json(""));
            row["coefficient"] = numberJson(coefficient);
            row["grade"] = nullableNumber(mean);
            row["weighted"] = hasMean ? nullableNumber(mean * coefficient) : Json(nullptr);
            row["observation"] = textOrEmpty(observations[j][i]);
            row["subjectRank"] = subjectRanks[j][i] > 0 ? Json(subjectRanks[j][i]) : Json("");
            if (withMarks)
                row["marks"] = marksOf(marks, assessmentColumns, rowId(member(students[i], "id")), subjectIds[j]);
            if (!stats.empty()) {
                row["classAverage"] = nullableNumber(stats[j].average);
                row["classLowest"] = nullableNumber(stats[j].lowest);
                row["classHighest"] = nullableNumber(stats[j].highest);
            }
            rows.push_back(std::move(row));
        }
        // A pupil without any grade (a late arrival, a pupil always absent)
        // is not classified: no average, no rank, and nothing of his in the
        // class average or the best average of the others.
        const bool classified = totalCoef > 0;
        const double mean = classified ? totalWeighted / totalCoef : 0.0;
        averages[i] = classified ? roundDecimals(mean, 2) : kNoMean;

        Json term = Json::object();
        if (const auto student = rowId(member(students[i], "id"))) {
            if (auto it = termByStudent.find(*student); it != termByStudent.end())
                term = termRows[it->second];
            else if (auto year = yearCounts.find(*student); year != yearCounts.end())
                term = Json{{"absences", year->second.absences}, {"delays", year->second.delays}};
        }

        Json bulletin = Json::object();
        bulletin["student"] = std::move(students[i]);
        bulletin["period"] = label;
        bulletin["class"] = classRow;
        bulletin["rows"] = std::move(rows);
        bulletin["term"] = std::move(term);
        bulletin["totalCoef"] = numberJson(totalCoef);
        bulletin["totalWeighted"] = numberJson(totalWeighted);
        bulletin["average"] = numberJson(classified ? averages[i] : 0.0);
        bulletin["decision"] = classified ? decisionFor(mean, passingAverage) : std::string(kUnclassified);
        bulletin["appreciation"] = classified ? appreciationFor(mean, gradeMax) : std::string();
        bulletin["rank"] = 0;
        bulletins.push_back(std::move(bulletin));
    }

    // Class ranks compare the rounded averages: pupils shown with the same
    // average share a rank.
    const std::vector<int> ranks = competitionRanks(averages);
    for (size_t i = 0; i < studentCount; ++i)
        bulletins[i]["rank"] = ranks[i];

    std::vector<double> classified;
    for (const double average : averages)
        if (std::isfinite(average))
            classified.push_back(average);
    double classAverage = 0;
    double bestAverage = 0;
    if (!classified.empty()) {
        const double sum = std::accumulate(classified.begin(), classified.end(), 0.0);
        classAverage = roundDecimals(sum / static_cast<double>(classified.size()), 2);
        bestAverage = roundDecimals(*std::max_element(classified.begin(), classified.end()), 2);
    }

    Json set = Json::object();
    set["school"] = std::move(school);
    set["settings"] = std::move(settings);
    set["class"] = std::move(classRow);
    set["period"] = label;
    set["classAverage"] = numberJson(classAverage);
    set["bestAverage"] = numberJson(bestAverage);
    set["bulletins"] = std::move(bulletins);
    return set;
}

Json computeBulletins(db::Database& db, const Json& classId, const Json& period)
{
    return computeBulletinSet(readClass(db, classId, period));
}

}  // namespace kerovane::bulletins
