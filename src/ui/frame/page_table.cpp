/*
 * Ties each navigation key and caption to a function that builds the page, and looks entries up by
 * key. Taking an entry builds nothing: a page exists only once the entry's create is called with
 * the host.
 */
#include "ui/frame/page_table.h"

#include "ui/pages/backup_page.h"
#include "ui/pages/bank_page.h"
#include "ui/pages/bulletins_page.h"
#include "ui/pages/classes_page.h"
#include "ui/pages/dashboard_page.h"
#include "ui/pages/school_page.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/students_page.h"
#include "ui/pages/subjects_page.h"
#include "ui/pages/titled_page.h"
#include "ui/pages/years_page.h"

namespace kerovane::ui {

namespace {

// Gives page classes one common signature, so that &build<P> fits a plain function pointer. P must
// be constructible from the host alone.
template <class P> Page* build(PageHost& host)
{
    return new P(host);
}

}  // namespace

// The size is written out: a thirteenth row does not compile until it is raised, while a row too
// few leaves a last entry of null pointers.
const std::array<PageEntry, 12> kPages{{
    {"dashboard", "Tableau de bord", &build<DashboardPage>},
    {"years", "Année scolaire", &build<YearsPage>},
    {"school", "École", &build<SchoolPage>},
    {"classes", "Classes", &build<ClassesPage>},
    {"students", "Élèves", &build<StudentsPage>},
    {"subjects", "Matières", &build<SubjectsPage>},
    // Pages still to come show their title.
    {"grades", "Notes",
     [](PageHost& host) -> Page* {
         // A lambda converts to the function pointer only without captures, so the texts are
         // written inside it.
         return new TitledPage(host, QStringLiteral("Saisie des notes"),
                               QStringLiteral("L’annuel est calculé automatiquement à partir des trois trimestres. "
                                              "Les notes annuelles ne sont donc pas saisies manuellement."));
     }},
    {"term", "Conduite & assiduité",
     [](PageHost& host) -> Page* {
         return new TitledPage(host, QStringLiteral("Conduite & assiduité"),
                               QStringLiteral("Personnalisation par élève et par trimestre : conduite soulignée dans "
                                              "le PDF, absence, retard et appréciation générale."));
     }},
    {"settings", "Personnalisation", &build<SettingsPage>},
    {"backup", "Sauvegarde", &build<BackupPage>},
    {"bulletins", "Bulletins PDF", &build<BulletinsPage>},
    {"bank", "Banque de bulletin", &build<BankPage>},
}};

const PageEntry* findPage(const QString& key)
{
    // The first match wins, so a second row with the same key would never be reached.
    for (const PageEntry& page : kPages) {
        if (key == QLatin1String(page.key))
            return &page;
    }
    // Unlike createPage there is no fallback page: callers must test for null.
    return nullptr;
}

}  // namespace kerovane::ui
