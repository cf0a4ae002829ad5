#include "actions/route_table.h"

#include <array>

#include "actions/assessments.h"
#include "actions/bank.h"
#include "actions/classes.h"
#include "actions/enrollments.h"
#include "actions/grades.h"
#include "actions/record_values.h"
#include "actions/router.h"
#include "actions/safety_copy_routes.h"
#include "actions/sheet_export.h"
#include "actions/student_import.h"
#include "actions/students.h"
#include "actions/subjects.h"
#include "actions/term_records.h"
#include "bulletins/class_check.h"
#include "bulletins/compute.h"
#include "common/error.h"
#include "common/periods.h"
#include "common/values.h"
#include "sheets/sheet_reader.h"
#include "store/backup.h"
#include "store/settings.h"
#include "store/years.h"

namespace kerovane::actions {

Json RouteCall::bodyMember(std::string_view name) const
{
    const Json* value = member(body, name);
    return value ? *value : Json(nullptr);
}

namespace {

using enum YearLock;

// Tested from top to bottom; the patterns of one method never overlap.
const auto kRoutes = std::to_array<Route>({
    {"GET", "/bootstrap", None, [](RouteCall& c) { return loadSnapshot(c.db); }},
    {"POST", "/school", None, [](RouteCall& c) { return store::saveSchool(c.db, c.body); }},
    {"POST", "/school/recover-code", None,
     [](RouteCall& c) { return store::recoverClosureCode(c.db, c.bodyMember("answer")); }},
    {"POST", "/settings", None, [](RouteCall& c) { return store::saveSettings(c.db, c.body); }},
    {"POST", "/academic-years", None, [](RouteCall& c) { return store::createYear(c.db, c.body); }},
    {"POST", "/academic-years/{id}/activate", None, [](RouteCall& c) { return store::activateYear(c.db, c.id()); }},
    // Copies the database before it closes the year, which needs the
    // connection outside any transaction.
    {"POST", "/academic-years/{id}/close", None,
     [](RouteCall& c) { return closeYearAfterCopy(c.db, c.id(), c.bodyMember("code")); },
     TransactionUse::OwnTransaction},

    {"POST", "/classes", RequireOpenYear, [](RouteCall& c) { return createClass(c.db, c.activeYear, c.body); }},
    {"PUT", "/classes/{id}", RequireOpenYear, [](RouteCall& c) { return updateClass(c.db, c.id(), c.body); }},
    {"DELETE", "/classes/{id}", RequireOpenYear, [](RouteCall& c) { return deleteClass(c.db, c.id()); }},
    {"POST", "/students", RequireOpenYear, [](RouteCall& c) { return createStudent(c.db, c.activeYear, c.body); }},
    // All or nothing: a refused line stores no pupil at all.
    {"POST", "/students/import", RequireOpenYear,
     [](RouteCall& c) { return importStudents(c.db, c.activeYear, c.body); }, TransactionUse::OwnTransaction},
    // Reads only: a closed year exports too. Each export reads in a
    // transaction of its own, so the file shows one moment of the data.
    {"POST", "/students/export", None,
     [](RouteCall& c) { return exportSheet(c.db, sheetExportOf(SheetExportKind::ClassList, c.body)); },
     TransactionUse::OwnTransaction},
    // The window reads pupils without photos and fetches each when it draws it.
    {"GET", "/students/{id}/photo", None, [](RouteCall& c) { return studentPhoto(c.db, c.id()); }},
    {"PUT", "/students/{id}", RequireOpenYear, [](RouteCall& c) { return updateStudent(c.db, c.id(), c.body); }},
    {"DELETE", "/students/{id}", RequireOpenYear, [](RouteCall& c) { return deleteStudent(c.db, c.id()); }},
    {"POST", "/enrollments", RequireOpenYear, [](RouteCall& c) { return enrollStudent(c.db, c.activeYear, c.body); }},
    {"DELETE", "/enrollments/{id}", RequireOpenYear, [](RouteCall& c) { return deleteEnrollment(c.db, c.id()); }},
    {"POST", "/subjects", RequireOpenYear, [](RouteCall& c) { return createSubject(c.db, c.body); }},
    {"PUT", "/subjects/{id}", RequireOpenYear, [](RouteCall& c) { return updateSubject(c.db, c.id(), c.body); }},
    {"DELETE", "/subjects/{id}", RequireOpenYear, [](RouteCall& c) { return deleteSubject(c.db, c.id()); }},
    {"POST", "/grades/bulk", RequireOpenYear, [](RouteCall& c) { return saveGrades(c.db, c.body); }},
    {"POST", "/assessments", RequireOpenYear,
     [](RouteCall& c) { return createAssessment(c.db, c.activeYear, c.body); }},
    {"POST", "/assessments/order", RequireOpenYear,
     [](RouteCall& c) { return orderAssessments(c.db, c.activeYear, c.body); }},
    {"PUT", "/assessments/{id}", RequireOpenYear, [](RouteCall& c) { return updateAssessment(c.db, c.id(), c.body); }},
    {"DELETE", "/assessments/{id}", RequireOpenYear,
     [](RouteCall& c) { return deleteAssessment(c.db, c.id(), c.body); }},
    {"POST", "/marks/bulk", RequireOpenYear, [](RouteCall& c) { return saveMarks(c.db, c.body); }},
    {"POST", "/grades/export", None,
     [](RouteCall& c) { return exportSheet(c.db, sheetExportOf(SheetExportKind::GradeSheet, c.body)); },
     TransactionUse::OwnTransaction},
    {"POST", "/term-records/bulk", RequireOpenYear, [](RouteCall& c) { return saveTermRecords(c.db, c.body); }},
    {"GET", "/bulletins", None,
     [](RouteCall& c) {
         const auto classId = c.query.value("classId");
         const std::string period = c.query.value("period").value_or("");
         return bulletins::computeBulletins(c.db, classId ? Json(*classId) : Json(nullptr),
                                            period.empty() ? std::string(kDefaultPeriod) : period);
     }},
    {"GET", "/bulletins/check", None,
     [](RouteCall& c) {
         const auto classId = c.query.value("classId");
         const std::string period = c.query.value("period").value_or("");
         return bulletins::findingsJson(
             bulletins::checkClass(bulletins::readClass(c.db, classId ? Json(*classId) : Json(nullptr),
                                                        period.empty() ? std::string(kDefaultPeriod) : period)));
     }},
    {"GET", "/bulletin-bank", None,
     [](RouteCall& c) { return searchBank(c.db, c.query.value("search").value_or("")); }},
    // The bank page lists without the PDFs and fetches one card's PDF when it is opened.
    {"GET", "/bulletin-bank/list", None,
     [](RouteCall& c) { return listBank(c.db, c.query.value("search").value_or("")); }},
    {"GET", "/bulletin-bank/{id}/pdf", None, [](RouteCall& c) { return bankEntryPdf(c.db, c.id()); }},
    // saveToBank checks the year lock itself too: callers outside the router need it.
    {"POST", "/bulletin-bank/save", RequireOpenYear,
     [](RouteCall& c) { return saveToBank(c.db, Json::array({c.body})); }},
    {"POST", "/bulletin-bank/bulk-save", RequireOpenYear,
     [](RouteCall& c) { return saveToBank(c.db, itemsOf(c.body)); }},
    {"DELETE", "/bulletin-bank/{id}", None, [](RouteCall& c) { return deleteBankEntry(c.db, c.id()); }},

    // A spreadsheet file's rows, read on the database's thread so that a big
    // file never holds up the window; the import takes them as they come.
    {"POST", "/sheets/read", None,
     [](RouteCall& c) {
         const std::string file = textOrEmpty(member(c.body, "file"));
         if (file.empty())
             throw Error("Aucun fichier choisi.");
         return sheets::readSheetFile(utf8Path(file));
     }},

    {"GET", "/backup/export", None, [](RouteCall& c) { return store::exportBackup(c.db); }},
    // Copies the database first, then switches foreign keys off around its
    // own all-or-nothing transaction.
    {"POST", "/backup/import", None, [](RouteCall& c) { return importBackupAfterCopy(c.db, c.body); },
     TransactionUse::OwnTransaction},

    // The safety copies beside the database file. Each reads or replaces the
    // whole file outside any transaction.
    {"GET", "/copies", None, [](RouteCall& c) { return listSafetyCopies(c.db); }, TransactionUse::OwnTransaction},
    {"POST", "/copies", None, [](RouteCall& c) { return makeSafetyCopy(c.db, c.body); },
     TransactionUse::OwnTransaction},
    {"POST", "/copies/restore", None, [](RouteCall& c) { return restoreSafetyCopy(c.db, c.body); },
     TransactionUse::OwnTransaction},
});

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view routePath)
{
    const size_t marker = pattern.find("{id}");
    if (marker == std::string_view::npos)
        return routePath == pattern;
    return routePath.starts_with(pattern.substr(0, marker)) && routePath.ends_with(pattern.substr(marker + 4));
}

std::span<const Route> routeTable()
{
    return kRoutes;
}

const Route* findRoute(std::string_view method, std::string_view routePath)
{
    for (const Route& route : kRoutes)
        if (route.method == method && matchesPattern(route.pattern, routePath))
            return &route;
    return nullptr;
}

}  // namespace kerovane::actions
