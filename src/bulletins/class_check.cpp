/*
 * Checks a class before its bulletins are printed and words each finding in French. checkClass
 * computes the bulletin set, then reads two sources side by side: the raw grade rows, for values
 * that are not numbers or exceed the maximum, and the computed bulletins, for blanks, ranks and
 * remarks. Each card is also drawn on a measuring canvas, to learn which texts do not fit.
 * Findings gather in two collectors, one for the class and one for its pupils; near the end,
 * numerous pupil findings of some kinds are folded into a class line.
 */
#include "bulletins/class_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "bulletins/bulletin_document.h"
#include "bulletins/bulletin_page.h"
#include "bulletins/fit_report.h"
#include "common/periods.h"
#include "common/text.h"
#include "common/values.h"
#include "pdf/measuring_canvas.h"
#include "store/schema.h"

namespace kerovane::bulletins {

namespace {

std::string text(const Json& object, std::string_view key)
{
    return textOrEmpty(member(object, key));
}

// The last name comes first and the blank is added only between two names, so either one alone
// stands without a stray space; with neither, a fixed phrase keeps the finding readable.
std::string studentName(const Json& student)
{
    std::string name = text(student, "last_name");
    const std::string first = text(student, "first_name");
    if (!first.empty())
        name += name.empty() ? first : " " + first;
    return name.empty() ? "Élève sans nom" : name;
}

// A grade as a person typed it: a decimal comma.
std::string frenchNumber(double value)
{
    std::string out = shortestNumberText(value);
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

std::string shown(const Json& value)
{
    // A string is shown as typed, without the quotes dump() would put round it; anything else,
    // such as true, appears as its JSON text.
    if (value.is_string())
        return value.get<std::string>();
    return value.dump();
}

std::optional<std::int64_t> idOf(const Json* value)
{
    // The empty optional as fallback tells a value that is not a number from a true 0. The cast
    // drops a fraction, so 3.7 would give 3.
    const std::optional<double> number = toNumber(value, std::optional<double>());
    if (!number)
        return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

// Only an absent, null or empty grade is missing: 0 is a grade.
bool isGrade(const Json* grade)
{
    // Only presence is tested here: a text such as "abs" passes, and rawCells is what finds that
    // it is not a number.
    return grade != nullptr && !grade->is_null() &&
           !(grade->is_string() && grade->get_ref<const std::string&>().empty());
}

// What the raw grade rows of one pupil in one subject hold.
struct RawCell {
    // Pointers into the grade rows given to rawCells, which must stay alive and unchanged as long
    // as the map is used.
    std::vector<const Json*> notNumbers;
    std::vector<double> aboveMax;
};

using CellKey = std::pair<std::int64_t, std::int64_t>;  // pupil, subject

// Gathers the unusable grades by pupil and subject. A pair gets an entry only when something is
// wrong with it, so a key found in the map already means a finding. A row without a numeric pupil
// or subject id is passed over.
std::map<CellKey, RawCell> rawCells(const Json& gradeRows, double gradeMax)
{
    std::map<CellKey, RawCell> cells;
    for (const Json& row : gradeRows) {
        const auto student = idOf(member(row, "student_id"));
        const auto subject = idOf(member(row, "subject_id"));
        const Json* grade = member(row, "grade");
        if (!student || !subject || !isGrade(grade))
            continue;
        const std::optional<double> number = toNumber(grade, std::optional<double>());
        if (!number)
            cells[{*student, *subject}].notNumbers.push_back(grade);
        else if (*number > gradeMax)
            cells[{*student, *subject}].aboveMax.push_back(*number);
    }
    return cells;
}

// What a secretary calls the field a fitting note is about, and the ending
// the words about it take to agree with it ("", "e" or "s").
struct FieldWords {
    std::string name;
    const char* agreement;
};

// Looks for the element's whole name first, then for the prefixes that come before a subject or a
// summary line. A name it does not know is used as it stands, in the masculine singular.
FieldWords fieldInWords(const std::string& element)
{
    static const std::map<std::string, FieldWords, std::less<>> kFields = {
        {"Classe", {"Nom de la classe", ""}},     {"Nom", {"Nom de l’élève", ""}},
        {"Prénoms", {"Prénoms de l’élève", "s"}}, {"N°", {"Matricule", ""}},
        {"Devise", {"Devise de l’école", "e"}},   {"Appréciation générale", {"Appréciation générale", "e"}},
    };
    if (const auto found = kFields.find(element); found != kFields.end())
        return found->second;
    constexpr std::string_view kSubject = "Matière ";
    constexpr std::string_view kSummary = "Résumé ";
    constexpr std::string_view kValue = ", valeur";
    if (element.starts_with(kSubject))
        return {"Nom de la matière " + element.substr(kSubject.size()), ""};
    // Tested before the plain "Résumé " case, which would match these names too. "Résumé Rang,
    // valeur" loses both ends and becomes "Valeur de la ligne Rang"; prefix and ending cannot
    // overlap, so the length never goes below 0.
    if (element.starts_with(kSummary) && element.ends_with(kValue))
        return {"Valeur de la ligne " +
                    element.substr(kSummary.size(), element.size() - kSummary.size() - kValue.size()),
                "e"};
    if (element.starts_with(kSummary))
        return {"Intitulé de la ligne " + element.substr(kSummary.size()), ""};
    return {element, ""};
}

// Three wordings: cut with a known number of lost characters, cut without one, and printed in very
// small letters. The last serves whatever is not Cut, so the caller lets only AtFloor and Cut
// through.
std::string fitMessage(const FitNote& note)
{
    const FieldWords field = fieldInWords(note.element);
    // "long" takes "ue" for the feminine, so the ending "e" gives "longue", while "s" gives
    // "longs" and "" leaves "long"; "coupé" and "imprimé" take the ending as it is.
    const std::string tooLong = std::string(" trop long") + (*field.agreement == 'e' ? "ue" : field.agreement);
    if (note.fit == pdf::Fit::Cut && note.unprinted > 0)
        return field.name + tooLong + " : coupé" + field.agreement +
               " sur le bulletin, même en très petits caractères ; " + std::to_string(note.unprinted) +
               (note.unprinted == 1 ? " caractère n’est pas imprimé." : " caractères ne sont pas imprimés.");
    if (note.fit == pdf::Fit::Cut)
        return field.name + tooLong + " : coupé" + field.agreement +
               " sur le bulletin, même en très petits caractères.";
    return field.name + tooLong + " : imprimé" + field.agreement +
           " en très petits caractères pour tenir dans son cadre.";
}

bool hasAnyGrade(const Json& bulletin)
{
    const Json& rows = bulletin["rows"];
    return std::any_of(rows.begin(), rows.end(), [](const Json& row) { return isGrade(member(row, "grade")); });
}

class Collector {
public:
    void add(const Json& studentId, const std::string& name, FindingKind kind, std::string text)
    {
        m_findings.push_back({studentId, name, kind, std::move(text)});
    }

    void addForClass(FindingKind kind, std::string text) { add(Json(nullptr), "", kind, std::move(text)); }

    std::vector<Finding> take() { return std::move(m_findings); }

    size_t count(FindingKind kind) const
    {
        return static_cast<size_t>(std::count_if(m_findings.begin(), m_findings.end(),
                                                 [&](const Finding& finding) { return finding.kind == kind; }));
    }

    // Takes out the findings of that kind, in order.
    std::vector<Finding> extract(FindingKind kind)
    {
        std::vector<Finding> taken;
        std::erase_if(m_findings, [&](Finding& finding) {
            if (finding.kind != kind)
                return false;
            taken.push_back(std::move(finding));
            return true;
        });
        return taken;
    }

private:
    std::vector<Finding> m_findings;
};

// The name a new file gives the school, whatever the case or the blanks
// around it: typed over by the user, it is theirs.
bool isSampleSchool(const Json& school)
{
    const auto folded = [](std::string_view name) { return lowerCase(trimWhiteSpace(name)); };
    return folded(text(school, "name")) == folded(store::kSampleSchoolName);
}

// "Conduite non saisie pour 37 élèves : RABE Aina, RAKOTO Bako, …"
std::string pupilsLacking(const std::string& what, const std::vector<Finding>& findings)
{
    std::string out = what + " non saisie pour " + std::to_string(findings.size()) + " élèves : ";
    for (size_t i = 0; i < findings.size() && i < kPupilsNamed; ++i)
        out += (i > 0 ? ", " : "") + findings[i].name;
    if (findings.size() > kPupilsNamed)
        out += ", …";
    return out;
}

}  // namespace

std::vector<Finding> checkClass(const ClassData& data)
{
    const Json set = computeBulletinSet(data);
    const Json& settings = set["settings"];
    const double gradeMax = gradeScale(settings);
    const std::string& period = data.period;
    Collector studentFindings;
    Collector classFindings;

    if (isSampleSchool(data.school))
        classFindings.addForClass(FindingKind::SampleSchool,
                                  "Les bulletins portent encore le nom de l’école d’exemple.");

    // A missing coefficient counts as 1 here, so only a stored 0 is reported.
    for (const Json& subject : data.subjects)
        if (toNumber(member(subject, "coefficient"), 1.0) == 0)
            classFindings.addForClass(FindingKind::ZeroCoefficient,
                                      "La matière « " + text(subject, "name") +
                                          " » a le coefficient 0 : elle ne compte pas dans la moyenne.");

    // Made from the grades as entered, so that the loop over the cards can tell a blank whose
    // entry was unusable from one where nothing was entered.
    const std::map<CellKey, RawCell> raw = rawCells(data.grades, gradeMax);
    // Which pupil has a grade in which subject for which term.
    std::set<std::tuple<std::int64_t, std::int64_t, std::string>> graded;
    for (const Json& row : data.grades) {
        const auto student = idOf(member(row, "student_id"));
        const auto subject = idOf(member(row, "subject_id"));
        if (student && subject && isGrade(member(row, "grade")))
            graded.emplace(*student, *subject, text(row, "period"));
    }
    const Json& bulletins = set["bulletins"];

    // Pupils sharing a rank, by rank. Pupils without any grade all come
    // last together: they are told so, not that they share a rank.
    std::map<long long, std::vector<size_t>> byRank;
    for (size_t i = 0; i < bulletins.size(); ++i)
        if (const auto rank = idOf(member(bulletins[i], "rank")); rank && *rank > 0 && hasAnyGrade(bulletins[i]))
            byRank[*rank].push_back(i);

    // Every card is measured as it will be drawn, on its paper.
    pdf::MeasuringCanvas canvas(bulletinPaperSize(settings));
    const double classAverage = toNumber(member(set, "classAverage"), 0.0);
    const double bestAverage = toNumber(member(set, "bestAverage"), 0.0);
    // A text shared by the class would come back from card after card. Keyed by element and fit,
    // it is told once for each fit: a motto cut on all cards gives one line.
    std::set<std::pair<std::string, pdf::Fit>> classNotes;
    bool overflowSeen = false;

    for (size_t i = 0; i < bulletins.size(); ++i) {
        // A copy, because classSize is added to it and the set is const; student, rows and term
        // below refer to the copy.
        Json bulletin = bulletins[i];
        bulletin["classSize"] = bulletins.size();
        const Json& student = bulletin["student"];
        // The id as stored goes into the finding, null when absent; studentKey below is its
        // number, for the lookups in raw and graded.
        const Json studentId = valueOr(member(student, "id"), Json(nullptr));
        const std::string name = studentName(student);
        const std::optional<std::int64_t> studentKey = idOf(member(student, "id"));
        auto add = [&](FindingKind kind, std::string message) {
            studentFindings.add(studentId, name, kind, std::move(message));
        };

        if (text(student, "matricule").empty())
            add(FindingKind::NoMatricule, "Pas de matricule.");

        const Json& rows = bulletin["rows"];
        std::vector<std::string> missing;
        bool anyGrade = false;
        for (const Json& row : rows) {
            const std::string subject = text(row, "subject");
            const auto subjectId = idOf(member(row, "subject_id"));
            const RawCell* cell = nullptr;
            // cell stays null when nothing is wrong with the pupil's grades in this subject, or
            // when an id is missing.
            if (studentKey && subjectId)
                if (auto found = raw.find({*studentKey, *subjectId}); found != raw.end())
                    cell = &found->second;
            if (cell != nullptr) {
                for (const Json* value : cell->notNumbers)
                    add(FindingKind::GradeNotNumber,
                        "La note « " + shown(*value) + " » en " + subject + " n’est pas un nombre.");
                for (double value : cell->aboveMax)
                    add(FindingKind::GradeAboveMax, "La note " + frenchNumber(value) + " en " + subject +
                                                        " dépasse le maximum de " + frenchNumber(gradeMax) + ".");
            }
            if (!isGrade(member(row, "grade"))) {
                // An entry that is not a number has been reported just above; calling the subject
                // missing as well would tell the same slip twice.
                if (cell == nullptr || cell->notNumbers.empty())
                    missing.push_back(subject);
            } else {
                anyGrade = true;
            }
        }
        // A pupil with an unusable entry did get something typed, so the single "Aucune note" line
        // would be untrue. With "abs" in one subject and a blank in another, control goes to the
        // last branch, which, without marks, names only the blank one.
        const bool hasInvalid = std::any_of(rows.begin(), rows.end(), [&](const Json& row) {
            const auto subjectId = idOf(member(row, "subject_id"));
            return studentKey && subjectId && raw.contains({*studentKey, *subjectId}) &&
                   !raw.at({*studentKey, *subjectId}).notNumbers.empty();
        });
        // Without the check on rows, an empty card would have 0 subjects missing out of 0 and be
        // told it has no grade for each term.
        if (isAnnual(period) && !rows.empty()) {
            // The year's card averages the three terms: what is missing is
            // a term's grade, said term by term.
            for (const std::string_view term : kTerms) {
                std::vector<std::string> missingInTerm;
                for (const Json& row : rows) {
                    const auto subjectId = idOf(member(row, "subject_id"));
                    if (!studentKey || !subjectId || !graded.contains({*studentKey, *subjectId, std::string(term)}))
                        missingInTerm.push_back(text(row, "subject"));
                }
                // With 8 subjects, all 8 missing give one line for the term; 3 missing give three.
                if (missingInTerm.size() == rows.size())
                    add(FindingKind::NoGrade, "Aucune note pour " + std::string(term) + ".");
                else
                    for (const std::string& subject : missingInTerm)
                        add(FindingKind::MissingGrade,
                            "Pas de note en " + subject + " pour " + std::string(term) + ".");
            }
        } else if (!rows.empty() && !anyGrade && !hasInvalid) {
            // One line says it better than one per subject.
            add(FindingKind::NoGrade, "Aucune note pour " + period + ".");
        } else {
            for (const Json& row : rows) {
                const std::string subject = text(row, "subject");
                const Json* marks = member(row, "marks");
                const bool missingGrade = std::find(missing.begin(), missing.end(), subject) != missing.end();
                if (marks == nullptr || !marks->is_object()) {
                    if (missingGrade)
                        add(FindingKind::MissingGrade, "Pas de note en " + subject + " pour " + period + ".");
                    continue;
                }
                // With assessments, what is missing is a test's mark; a
                // subject graded directly, without any mark, lacks none.
                const bool anyMark =
                    std::any_of(marks->begin(), marks->end(), [](const Json& m) { return isGrade(&m); });
                // With marks 12 and blank, the blank is reported. With two blanks, both are
                // reported if the subject's grade is missing too, and neither if it was given
                // directly. Marks are compared with the maximum here because rawCells looks only
                // at the grade of each raw row.
                for (auto it = marks->begin(); it != marks->end(); ++it) {
                    if (!isGrade(&it.value()) && (anyMark || missingGrade))
                        add(FindingKind::MissingGrade, it.key() + " manquant en " + subject + ".");
                    else if (const auto mark = toNumber(&it.value(), std::optional<double>()); mark && *mark > gradeMax)
                        add(FindingKind::GradeAboveMax, "La note " + frenchNumber(*mark) + " en " + subject + " (" +
                                                            it.key() + ") dépasse le maximum de " +
                                                            frenchNumber(gradeMax) + ".");
                }
            }
        }

        const Json& term = bulletin["term"];
        if (text(term, "conduct").empty())
            add(FindingKind::NoConduct, "Conduite non saisie pour " + period + ".");
        if (text(term, "general_appreciation").empty()) {
            // The lack is reported even when a computed remark will stand in; the message then
            // quotes that remark, so the reader sees what will be printed.
            const std::string computed = text(bulletin, "appreciation");
            add(FindingKind::NoAppreciation, "Appréciation générale non saisie pour " + period +
                                                 (computed.empty() ? std::string(" (le bulletin la laissera vide).")
                                                                   : " (le bulletin portera « " + computed + " »)."));
        }

        FitReport report;
        // Runs the page drawing itself on the measuring canvas, so sizes and cuts are found by the
        // drawing code and not by a second set of rules.
        drawBulletinPage(canvas, bulletin, set["school"], settings, classAverage, bestAverage, &report);
        // One overfull card is enough: the flag is only ever raised here and gives a single class
        // line after the loop.
        overflowSeen = overflowSeen || report.overflows;
        for (const FitNote& note : report.notes) {
            if (note.fit != pdf::Fit::AtFloor && note.fit != pdf::Fit::Cut)
                continue;  // set a little smaller: nothing to fix
            if (note.scope == FitNote::Scope::Class) {
                if (classNotes.emplace(note.element, note.fit).second)
                    classFindings.addForClass(FindingKind::TextAdjusted, fitMessage(note));
            } else {
                add(FindingKind::TextAdjusted, fitMessage(note));
            }
        }
    }
    // A shared rank is one line for the pupils who share it.
    for (const auto& [rank, group] : byRank) {
        if (group.size() < 2)
            continue;
        std::string names;
        for (size_t j = 0; j < group.size() && j < kPupilsNamed; ++j)
            names += (j > 0 ? ", " : "") + studentName(bulletins[group[j]]["student"]);
        if (group.size() > kPupilsNamed)
            names += ", …";
        classFindings.addForClass(FindingKind::SharedRank, std::to_string(group.size()) + " élèves partagent le rang " +
                                                               std::to_string(rank) + " : " + names + ".");
    }
    if (overflowSeen)
        classFindings.addForClass(FindingKind::TableOverflow,
                                  "Trop de lignes dans le tableau des matières : même resserré, il repousse les blocs "
                                  "du bas jusqu’aux signatures. Réduire le nombre de lignes dans les réglages.");
    // A class where nobody's conduct is entered yet would otherwise bury the
    // other findings under one line per pupil.
    for (const auto& [kind, what] : {std::pair{FindingKind::NoConduct, "Conduite"},
                                     std::pair{FindingKind::NoAppreciation, "Appréciation générale"}}) {
        // Below kPupilsGroupedFrom the pupils keep their own lines. From there on, extract takes
        // those lines out as the class line is made, so nothing is told twice; the two kinds are
        // counted separately.
        if (studentFindings.count(kind) >= kPupilsGroupedFrom)
            classFindings.addForClass(kind, pupilsLacking(what, studentFindings.extract(kind)));
    }

    // The class's findings come first, then the pupils' in the order of their bulletins.
    std::vector<Finding> findings = classFindings.take();
    for (Finding& finding : studentFindings.take())
        findings.push_back(std::move(finding));
    return findings;
}

// Gives the fixed identifier that findingsJson writes under "kind". A kind added without its own
// case would come out as "unknown".
std::string findingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::MissingGrade:
        return "missing_grade";
    case FindingKind::NoGrade:
        return "no_grade";
    case FindingKind::GradeAboveMax:
        return "grade_above_max";
    case FindingKind::GradeNotNumber:
        return "grade_not_number";
    case FindingKind::NoConduct:
        return "no_conduct";
    case FindingKind::NoAppreciation:
        return "no_appreciation";
    case FindingKind::TextAdjusted:
        return "text_adjusted";
    case FindingKind::TableOverflow:
        return "table_overflow";
    case FindingKind::ZeroCoefficient:
        return "zero_coefficient";
    case FindingKind::SharedRank:
        return "shared_rank";
    case FindingKind::NoMatricule:
        return "no_matricule";
    case FindingKind::SampleSchool:
        return "sample_school";
    }
    return "unknown";
}

// SharedRank is the only kind marked as information; a new kind is not, until it is added here.
bool isInformation(FindingKind kind)
{
    return kind == FindingKind::SharedRank;
}

// A finding of the whole class has a null studentId and an empty pupil. The list starts as an
// array, so no findings give [] and not null.
Json findingsJson(const std::vector<Finding>& findings)
{
    Json list = Json::array();
    for (const Finding& finding : findings)
        list.push_back({{"studentId", finding.studentId},
                        {"pupil", finding.name},
                        {"kind", findingKindName(finding.kind)},
                        {"information", isInformation(finding.kind)},
                        {"text", finding.text}});
    return {{"findings", std::move(list)}};
}

}  // namespace kerovane::bulletins
