#include "ui/frame/page_table.h"

#include "ui/pages/bulletins_page.h"
#include "ui/pages/classes_page.h"
#include "ui/pages/dashboard_page.h"
#include "ui/pages/grades_page.h"
#include "ui/pages/school_page.h"
#include "ui/pages/students_page.h"
#include "ui/pages/subjects_page.h"
#include "ui/pages/term_page.h"
#include "ui/pages/titled_page.h"
#include "ui/pages/years_page.h"

namespace kerovane::ui {

namespace {

template <class P> Page* build(PageHost& host)
{
    return new P(host);
}

}  // namespace

const std::array<PageEntry, 12> kPages{{
    {"dashboard", "Tableau de bord", &build<DashboardPage>},
    {"years", "Année scolaire", &build<YearsPage>},
    {"school", "École", &build<SchoolPage>},
    {"classes", "Classes", &build<ClassesPage>},
    {"students", "Élèves", &build<StudentsPage>},
    {"subjects", "Matières", &build<SubjectsPage>},
    {"grades", "Notes", &build<GradesPage>},
    {"term", "Conduite & assiduité", &build<TermPage>},
    // Pages still to come show their title.
    {"settings", "Personnalisation",
     [](PageHost& host) -> Page* {
         return new TitledPage(host, QStringLiteral("Personnalisation du bulletin"),
                               QStringLiteral("Colonnes, largeurs, couleurs, tableau de résumé et cadre "
                                              "d’appréciation du PDF."));
     }},
    {"backup", "Sauvegarde",
     [](PageHost& host) -> Page* {
         return new TitledPage(host, QStringLiteral("Sauvegarde et restauration"),
                               QStringLiteral("Exportez toutes les données de l’application dans un fichier JSON, "
                                              "puis restaurez-les en cas de besoin."));
     }},
    {"bulletins", "Bulletins PDF", &build<BulletinsPage>},
    {"bank", "Banque de bulletin",
     [](PageHost& host) -> Page* {
         return new TitledPage(host, QStringLiteral("Banque de bulletin"),
                               QStringLiteral("Tous les bulletins générés sont classés par année scolaire, classe, "
                                              "trimestre et rang décroissant."));
     }},
}};

const PageEntry* findPage(const QString& key)
{
    for (const PageEntry& page : kPages) {
        if (key == QLatin1String(page.key))
            return &page;
    }
    return nullptr;
}

}  // namespace kerovane::ui
