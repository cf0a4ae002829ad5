/*
 * Gives each page a key, a French label and a function that creates it, so that a page can be
 * built from its entry without naming its class.
 */
#include "ui/pages/page_table.h"

#include "ui/pages/backup/backup_page.h"
#include "ui/pages/bank/bank_page.h"
#include "ui/pages/bulletins/bulletins_page.h"
#include "ui/pages/conduct/conduct_page.h"
#include "ui/pages/dashboard/dashboard_page.h"
#include "ui/pages/grades/grades_page.h"
#include "ui/pages/reference/classes_page.h"
#include "ui/pages/reference/school_page.h"
#include "ui/pages/reference/subjects_page.h"
#include "ui/pages/reference/years_page.h"
#include "ui/pages/settings/settings_page.h"
#include "ui/pages/students/students_page.h"

namespace kerovane::ui {

namespace {

// A constructor has no address to put in a table; each instance of this template is a plain
// function that has one.
template <class P> Page* build(PageHost& host)
{
    return new P(host);
}

}  // namespace

// The size is also written in the header: change both when adding a page. One entry too many
// doesn't compile, but one too few leaves an empty entry at the end.
const std::array<PageEntry, 12> kPages{{
    {"dashboard", "Tableau de bord", &build<DashboardPage>},
    {"years", "Année scolaire", &build<YearsPage>},
    {"school", "École", &build<SchoolPage>},
    {"classes", "Classes", &build<ClassesPage>},
    {"students", "Élèves", &build<StudentsPage>},
    {"subjects", "Matières", &build<SubjectsPage>},
    {"grades", "Notes", &build<GradesPage>},
    {"conduct", "Conduite & assiduité", &build<ConductPage>},
    {"settings", "Personnalisation", &build<SettingsPage>},
    {"backup", "Sauvegarde", &build<BackupPage>},
    {"bulletins", "Bulletins PDF", &build<BulletinsPage>},
    {"bank", "Banque de bulletin", &build<BankPage>},
}};

}  // namespace kerovane::ui
