/*
 * Builds the spreadsheet panel: a class and a period to choose, and three buttons whose clicks are
 * passed on as signals. The panel neither opens files nor sends requests; whoever receives a
 * signal reads classId, className and period at that moment. The page supplies the classes, the
 * window layout and whether the year is closed, and these decide which buttons are enabled and how
 * the rows are turned.
 */
#include "ui/pages/students/student_sheets_panel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

#include "ui/widgets/button.h"
#include "ui/widgets/period_options.h"
#include "ui/widgets/select_field.h"

namespace kerovane::ui {

StudentSheetsPanel::StudentSheetsPanel(QWidget* parent) : Panel(Panel::Direction::Vertical, parent)
{
    setObjectName(QStringLiteral("pupilSheetsPanel"));
    box()->addWidget(makeLabel(QStringLiteral("Tableur : importer et exporter"), "heading", this));
    box()->addWidget(makeLabel(QStringLiteral("Importez une liste d’élèves (.csv ou .xlsx) ; exportez la liste "
                                              "d’une classe ou son relevé de notes pour une période."),
                               "muted", this));

    auto* choices = new QBoxLayout(QBoxLayout::LeftToRight);
    // Both row layouts are kept because setLayoutMode turns them later.
    m_choices = choices;
    choices->setSpacing(10);
    m_class = new SelectField(QStringLiteral("Classe"), this);
    m_class->setObjectName(QStringLiteral("sheetsClass"));
    m_period = new SelectField(QStringLiteral("Période du relevé"), this);
    m_period->setObjectName(QStringLiteral("sheetsPeriod"));
    // The periods are fixed, so they are filled in once here, while the classes come with each
    // state through setClasses.
    m_period->setOptions(periodOptions(kPeriods));
    choices->addWidget(m_class, 1);
    choices->addWidget(m_period, 1);
    box()->addLayout(choices);

    auto* buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_buttons = buttons;
    buttons->setSpacing(10);
    m_import = makeButton(QStringLiteral("Importer une liste…"), ButtonKind::Primary, ButtonSize::Normal,
                          QStringLiteral("importStudents"), this);
    m_exportList = makeButton(QStringLiteral("Exporter la liste de la classe…"), ButtonKind::Plain, ButtonSize::Normal,
                              QStringLiteral("exportClassList"), this);
    m_exportGrades = makeButton(QStringLiteral("Exporter le relevé de notes…"), ButtonKind::Plain, ButtonSize::Normal,
                                QStringLiteral("exportGradeSheet"), this);
    m_exportList->setToolTip(QStringLiteral("Les élèves de la classe choisie, en .xlsx ou .csv"));
    m_exportGrades->setToolTip(
        QStringLiteral("Moyennes par matière, moyenne de la période et rang de chaque élève, en .xlsx"));
    buttons->addWidget(m_import);
    buttons->addWidget(m_exportList);
    buttons->addWidget(m_exportGrades);
    buttons->addStretch(1);
    box()->addSpacing(6);
    box()->addLayout(buttons);
    connect(m_import, &QPushButton::clicked, this, &StudentSheetsPanel::importRequested);
    connect(m_exportList, &QPushButton::clicked, this, &StudentSheetsPanel::exportListRequested);
    connect(m_exportGrades, &QPushButton::clicked, this, &StudentSheetsPanel::exportGradesRequested);
    // Until a state brings classes, both export buttons start disabled.
    setClasses({});
}

void StudentSheetsPanel::setClasses(const std::vector<std::pair<QString, QString>>& classes)
{
    std::vector<SelectField::Option> options;
    for (const auto& [name, id] : classes)
        options.emplace_back(name, id);
    // The current value is read before the options are replaced and handed back with them, so a
    // refresh does not lose the user's choice.
    m_class->setOptions(options, m_class->value());
    // Both exports are made for one class, so without any class there is nothing to export.
    // Importing does not depend on this.
    const bool any = !classes.empty();
    m_exportList->setEnabled(any);
    m_exportGrades->setEnabled(any);
}

void StudentSheetsPanel::setLayoutMode(LayoutMode mode)
{
    // Only a real change: setting a layout's direction lays the page out anew.
    const auto buttons = mode == LayoutMode::Wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_buttons->direction() != buttons)
        m_buttons->setDirection(buttons);
    // The two rows turn at different widths. Wide keeps both side by side, Narrow stacks both, and
    // a mode in between stacks the three buttons but leaves the two choices next to each other.
    const auto choices = mode == LayoutMode::Narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_choices->direction() != choices)
        m_choices->setDirection(choices);
}

void StudentSheetsPanel::setYearClosed(bool closed)
{
    // Touches the import button alone; the export buttons follow setClasses, so the two methods
    // can be called in either order.
    m_import->setEnabled(!closed);
}

QString StudentSheetsPanel::classId() const
{
    // The id travels as text, such as "12"; callers test it for empty before turning it into a
    // number.
    return m_class->value().toString();
}

QString StudentSheetsPanel::className() const
{
    // The caption shown rather than the value behind it: the page uses it to propose a file name.
    return m_class->input()->currentText();
}

QString StudentSheetsPanel::period() const
{
    return m_period->value().toString();
}

}  // namespace kerovane::ui
