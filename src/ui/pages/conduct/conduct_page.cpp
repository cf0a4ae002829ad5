#include "ui/pages/conduct/term_page.h"

#include <QLabel>
#include <QPushButton>

#include "ui/frame/app_state.h"
#include "ui/messages.h"
#include "ui/pages/conduct/term_model.h"
#include "ui/pages/entry/entry_controls.h"
#include "ui/widgets/button.h"
#include "ui/widgets/entry_grid.h"
#include "ui/widgets/field.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/style.h"

namespace kerovane::ui {

namespace {

const QString kPeriods[] = {QStringLiteral("Trimestre 1"), QStringLiteral("Trimestre 2"), QStringLiteral("Trimestre 3"),
                            QStringLiteral("Annuel")};

}  // namespace

TermPage::TermPage(PageHost& host, QWidget* parent) : Page(host, parent)
{
    stack()->addWidget(new PageTitle(QStringLiteral("Conduite & assiduité"),
                                     QStringLiteral("Personnalisation par élève et par trimestre : conduite "
                                                    "soulignée dans le PDF, absence, retard et appréciation "
                                                    "générale."),
                                     this));

    auto* controls = new Panel(Panel::Direction::Vertical, this);
    controls->setObjectName(QStringLiteral("termControls"));
    auto* row = new QWidget(controls);
    auto* flow = new FlowLayout(row, 12);
    m_class = new SelectField(QStringLiteral("Classe"), row);
    m_class->setObjectName(QStringLiteral("termClass"));
    m_class->setMinimumWidth(220 + 2 * Field::kRing);
    m_periodSelect = new SelectField(QStringLiteral("Trimestre"), row);
    m_periodSelect->setObjectName(QStringLiteral("termPeriod"));
    m_periodSelect->setMinimumWidth(170);
    takeClassAndPeriod(host, kPeriods, m_classId, m_period);
    std::vector<SelectField::Option> periods;
    for (const QString& period : kPeriods)
        periods.emplace_back(period, period);
    m_periodSelect->setOptions(periods, m_period);
    const SaveWithCounter save =
        makeSaveWithCounter(QStringLiteral("Enregistrer"), QStringLiteral("saveTerm"),
                            QStringLiteral("Enregistre la conduite, les absences, les retards et les appréciations "
                                           "de toute la classe (Ctrl+S)"),
                            row);
    m_save = save.button;
    m_counter = save.counter;
    flow->addWidget(m_class);
    flow->addWidget(m_periodSelect);
    flow->addWidget(alignedWithInputs(save.box));
    controls->box()->addWidget(row);
    stack()->addWidget(controls);

    auto* gridPanel = new Panel(Panel::Direction::Vertical, this);
    gridPanel->setObjectName(QStringLiteral("termGridPanel"));
    m_model = new TermModel(m_sheet, this);
    m_grid = new EntryGrid(gridPanel);
    m_grid->setObjectName(QStringLiteral("termGrid"));
    m_grid->setAccessibleName(QStringLiteral("Conduite et assiduité de la classe"));
    m_grid->setEntryModel(m_model);
    m_grid->showPupilColumn(QStringLiteral("Élève"), 220);
    m_grid->setRowHeight(84);
    // The select at least 140 px wide, the appreciation box at least 260.
    m_grid->setColumnWidths({156, 110, 110, 276}, true);
    gridPanel->box()->addWidget(m_grid);
    stack()->addWidget(gridPanel);

    connect(m_class, &SelectField::changed, this, [this](const QVariant& value) {
        if (!mayDropUnsavedChanges()) {
            m_class->setValue(m_classId);
            return;
        }
        m_classId = value.toString();
        m_carryAfter.reset();
        rebuild();
    });
    connect(m_periodSelect, &SelectField::changed, this, [this](const QVariant& value) {
        if (!mayDropUnsavedChanges()) {
            m_periodSelect->setValue(m_period);
            return;
        }
        m_period = value.toString();
        m_carryAfter.reset();
        rebuild();
    });
    connect(m_save, &QPushButton::clicked, this, &TermPage::save);
    connect(m_grid, &EntryGrid::pasted, this, [this](int taken, int ignored) {
        if (ignored > 0)
            this->host().notifyFailure(
                QStringLiteral("%1 valeur(s) collée(s) ; %2 valeur(s) sans case correspondante ignorée(s).")
                    .arg(taken)
                    .arg(ignored));
    });
    connect(m_model, &EntryModel::edited, this, &TermPage::showCounter);
}

void TermPage::showState(const actions::WindowState& state)
{
    const ClassChoice classes = classChoice(state, m_classId);
    if (classes.chosen != m_classId)
        m_carryAfter.reset();
    m_classId = classes.chosen;
    m_class->setOptions(classes.options, m_classId);
    m_grid->setPrimaryColor(themeFromSettings(state.settings).primary);
    m_save->setEnabled(!isYearClosed(state));
    rebuild();
}

void TermPage::rebuild()
{
    const actions::WindowState& state = host().state();
    const std::vector<RosterPupil> before = m_sheet.pupils();
    if (m_carryAfter) {
        const TermSheet previous = m_sheet;
        m_sheet.build(state, m_classId, m_period);
        m_sheet.carryEditsAfter(previous, *m_carryAfter);
    } else {
        m_sheet.build(state, m_classId, m_period);
    }
    m_carryAfter.reset();
    const bool sameRows = std::equal(before.begin(), before.end(), m_sheet.pupils().begin(), m_sheet.pupils().end(),
                                     [](const RosterPupil& a, const RosterPupil& b) { return a.key == b.key; });
    m_model->setReadOnly(isYearClosed(state));
    m_model->refresh(sameRows);
    showCounter();
}

void TermPage::showCounter()
{
    m_counter->setText(messages::unsavedCounter(m_sheet.changedPupils()));
}

int TermPage::unsavedChanges()
{
    m_grid->finishEditing();
    return m_sheet.changedPupils();
}

void TermPage::cancelEdit()
{
    m_grid->cancelEditing();
}

void TermPage::save()
{
    m_grid->finishEditing();
    if (refuseInClosedYear(Change::Edit))
        return;
    Json items = m_sheet.items(classIdNumber(host().state(), m_classId));
    const std::uint64_t mark = m_sheet.editMark();
    submitChange({"/term-records/bulk", "POST", Json{{"items", std::move(items)}}},
                 QStringLiteral("Conduite, assiduité et appréciations enregistrées."),
                 [this, mark] { m_carryAfter = mark; });
}

}  // namespace kerovane::ui
