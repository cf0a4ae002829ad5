/*
 * Lets the user edit conduct, absences, delays and appreciations of a class in a grid, and
 * prepares them for saving. The page owns the sheet; the model reads and writes it by reference,
 * and the grid displays the model. On new window state, rebuild refills the sheet first and then
 * refreshes the model, since the model takes its row count from the sheet. Saving draws on the
 * sheet alone: one part builds the request, another lists the counts that stand in its way.
 */
#include "ui/pages/conduct/conduct_page.h"

#include <QVBoxLayout>

#include "common/periods.h"
#include "ui/frame/state_fields.h"
#include "ui/pages/conduct/conduct_model.h"
#include "ui/widgets/entry_grid.h"
#include "ui/widgets/panel.h"

namespace kerovane::ui {

ConductPage::ConductPage(PageHost& host, QWidget* parent)
    : EntryPage(host,
                {QStringLiteral("Conduite & assiduité"),
                 QStringLiteral("Personnalisation par élève et par trimestre : conduite soulignée dans le PDF, "
                                "absence, retard et appréciation générale."),
                 QStringLiteral("conduct"), QStringLiteral("Trimestre"), kPeriods, QStringLiteral("Enregistrer"),
                 QStringLiteral("saveConduct"),
                 QStringLiteral("Enregistre la conduite, les absences, les retards et les appréciations de toute la "
                                "classe (Ctrl+S)"),
                 QStringLiteral("%1 valeur(s) collée(s) ; %2 valeur(s) sans case correspondante ignorée(s).")},
                parent)
{
    addSaveButton();

    // The model keeps a reference to m_sheet, so rebuild changes that same object in place. The
    // sheet is already constructed here, as members are initialised before the constructor body
    // runs.
    m_model = new ConductModel(m_sheet, this);
    m_grid = new EntryGrid(gridPanel());
    m_grid->setObjectName(QStringLiteral("conductGrid"));
    m_grid->setAccessibleName(QStringLiteral("Conduite et assiduité de la classe"));
    m_grid->setEntryModel(m_model);
    m_grid->showStudentColumn(QStringLiteral("Élève"), 220);
    m_grid->setRowHeight(84);
    // The select at least 140 px wide, the appreciation box at least 260.
    m_grid->setColumnWidths({156, 110, 110, 276}, true);
    addGrid(m_grid);
    stack()->addWidget(gridPanel());
}

void ConductPage::rebuild(const actions::WindowState& state, std::optional<std::uint64_t> carryAfter)
{
    forgetPastes();
    // Copied before build replaces the list, to compare the old rows with the new ones below.
    const std::vector<RosterStudent> before = m_sheet.students();
    if (carryAfter) {
        // The whole sheet is copied because build overwrites the pupils and the typed texts, and
        // carrying edits needs both: the texts, and the keys telling whose they are. Without a
        // mark, nothing typed is carried over.
        const ConductSheet previous = m_sheet;
        m_sheet.build(state, chosenClass(), chosenPeriod());
        m_sheet.carryEditsAfter(previous, *carryAfter);
    } else {
        m_sheet.build(state, chosenClass(), chosenPeriod());
    }
    // Rows count as the same when the keys match in the same order, whatever the names. Keys 4, 7,
    // 9 against 4, 9, 7 differ and lead to a model reset; a renamed pupil leads to a redraw.
    // Passing both end iterators makes lists of different lengths unequal.
    const bool sameRows = std::equal(before.begin(), before.end(), m_sheet.students().begin(), m_sheet.students().end(),
                                     [](const RosterStudent& a, const RosterStudent& b) { return a.key == b.key; });
    m_model->setReadOnly(isYearClosed(state));
    m_model->refresh(sameRows);
}

EntryPage::SaveRequest ConductPage::saveRequest(const Json& classId)
{
    return {{"/term-records/bulk", "POST", Json{{"items", m_sheet.items(classId)}}},
            QStringLiteral("Conduite, assiduité et appréciations enregistrées.")};
}

EntryPage::SaveObstacles ConductPage::obstaclesToSave()
{
    const std::vector<ConductSheet::Refusal> refused = m_sheet.refusedCounts();
    SaveObstacles obstacles;
    for (const ConductSheet::Refusal& refusal : refused) {
        // A field's number is also its column, so the model's header supplies the caption for the
        // message.
        obstacles.refused.push_back(QStringLiteral("%1, %2 : « %3 » n'est pas un nombre entier de 0 à %4.")
                                        .arg(m_sheet.students()[static_cast<size_t>(refusal.student)].name,
                                             m_model->headerData(refusal.field, Qt::Horizontal).toString(),
                                             refusal.text)
                                        .arg(ConductSheet::kMaxCount));
    }
    if (!refused.empty()) {
        // The first refusal is the topmost pupil's, with absences ahead of delays. The index is
        // captured by value and does not follow later row changes, so the callback is meant for
        // the rows as they stand now.
        const QModelIndex first = m_model->index(refused.front().student, refused.front().field);
        obstacles.showFirstRefused = [this, first] {
            m_grid->setFocus(Qt::OtherFocusReason);
            m_grid->setCurrentInput(first, 0);
            m_grid->scrollTo(first);
        };
    }
    return obstacles;
}

}  // namespace kerovane::ui
