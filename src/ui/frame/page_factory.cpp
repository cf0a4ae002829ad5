/*
 * Turns a page key into a newly allocated page by comparing it with the known keys in turn. Five
 * keys lead to a page class of their own, six to a TitledPage with a fixed title and sentence, and
 * whatever is left to the dashboard. The result is never null, so a misspelt key shows as the
 * dashboard and not as an error.
 */
#include "ui/frame/page_factory.h"

#include "ui/pages/classes_page.h"
#include "ui/pages/dashboard_page.h"
#include "ui/pages/school_page.h"
#include "ui/pages/students_page.h"
#include "ui/pages/subjects_page.h"
#include "ui/pages/titled_page.h"
#include "ui/pages/years_page.h"

namespace kerovane::ui {

// No parent is passed to the page, so the caller must put it in a widget tree or delete it.
Page* createPage(const QString& key, PageHost& host)
{
    // The comparison is exact and minds the case: "Years" matches none of these tests and ends at
    // the dashboard.
    if (key == QLatin1String("years"))
        return new YearsPage(host);
    if (key == QLatin1String("school"))
        return new SchoolPage(host);
    if (key == QLatin1String("classes"))
        return new ClassesPage(host);
    if (key == QLatin1String("students"))
        return new StudentsPage(host);
    if (key == QLatin1String("subjects"))
        return new SubjectsPage(host);
    // Pages still to come show their title.
    if (key == QLatin1String("grades"))
        return new TitledPage(host, QStringLiteral("Saisie des notes"),
                              QStringLiteral("L’annuel est calculé automatiquement à partir des trois trimestres. "
                                             "Les notes annuelles ne sont donc pas saisies manuellement."));
    if (key == QLatin1String("term"))
        return new TitledPage(host, QStringLiteral("Conduite & assiduité"),
                              QStringLiteral("Personnalisation par élève et par trimestre : conduite soulignée dans "
                                             "le PDF, absence, retard et appréciation générale."));
    if (key == QLatin1String("settings"))
        return new TitledPage(host, QStringLiteral("Personnalisation du bulletin"),
                              QStringLiteral("Colonnes, largeurs, couleurs, tableau de résumé et cadre "
                                             "d’appréciation du PDF."));
    if (key == QLatin1String("backup"))
        return new TitledPage(host, QStringLiteral("Sauvegarde et restauration"),
                              QStringLiteral("Exportez toutes les données de l’application dans un fichier JSON, "
                                             "puis restaurez-les en cas de besoin."));
    if (key == QLatin1String("bulletins"))
        return new TitledPage(host, QStringLiteral("Génération des bulletins PDF"),
                              QStringLiteral("PDF individuel ou ZIP en masse par classe. Le bulletin est aussi "
                                             "enregistré dans la banque."));
    if (key == QLatin1String("bank"))
        return new TitledPage(host, QStringLiteral("Banque de bulletin"),
                              QStringLiteral("Tous les bulletins générés sont classés par année scolaire, classe, "
                                             "trimestre et rang décroissant."));
    // "dashboard" has no test of its own and arrives here with the unknown and empty keys. A new
    // page therefore needs its test above this line, or its key would open the dashboard.
    return new DashboardPage(host);
}

}  // namespace kerovane::ui
