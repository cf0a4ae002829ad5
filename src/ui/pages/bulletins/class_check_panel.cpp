/*
 * Turns the answer of a class check into a summary line and a stack of groups, rebuilt from
 * scratch at each call of showFindings. That call empties the old groups, stores the class and
 * period, then walks the findings once and hands each run of one pupil to addGroup. addGroup
 * writes the lines and asks remedyOf which page buttons the group needs. The buttons read the
 * stored class and period when clicked, so these must stay the ones the shown groups belong to.
 */
#include "ui/pages/bulletins/class_check_panel.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>
#include <string>
#include <vector>

#include "ui/frame/page.h"
#include "ui/widgets/button.h"

namespace kerovane::ui {

namespace {

// Where each kind of finding is put right.
enum class Remedy { None, Grades, Conduct };

// A kind found in neither set gives None: its line is still shown, but it asks for no button. A
// new kind of finding that can be put right on one of these pages needs an entry here.
Remedy remedyOf(const std::string& kind)
{
    static const std::set<std::string> grades{"missing_grade", "no_grade", "grade_above_max", "grade_not_number"};
    static const std::set<std::string> conduct{"no_conduct", "no_appreciation"};
    if (grades.count(kind))
        return Remedy::Grades;
    if (conduct.count(kind))
        return Remedy::Conduct;
    return Remedy::None;
}

// A missing key, or a value that is not a string, gives an empty text; showFindings relies on this
// to recognise a finding that names no pupil.
QString textOf(const Json& finding, const char* key)
{
    const auto it = finding.find(key);
    return it != finding.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString findingCount(size_t count)
{
    return count == 1 ? QStringLiteral("1 point à vérifier avant l’impression.")
                      : QStringLiteral("%1 points à vérifier avant l’impression.").arg(count);
}

}  // namespace

ClassCheckPanel::ClassCheckPanel(PageHost& host, QWidget* parent)
    : Panel(Panel::Direction::Vertical, parent), m_host(host)
{
    setObjectName(QStringLiteral("classCheckPanel"));
    box()->addWidget(makeLabel(QStringLiteral("Vérification de la classe"), "heading", this));
    m_summary = makeLabel(QString(), "text", this);
    m_summary->setObjectName(QStringLiteral("classCheckSummary"));
    m_summary->setWordWrap(true);
    box()->addWidget(m_summary);
    // The groups get a layout of their own so that clear can empty it without touching the heading
    // and the summary.
    m_list = new QVBoxLayout;
    m_list->setSpacing(10);
    box()->addLayout(m_list);
}

void ClassCheckPanel::clear()
{
    // takeAt hands over the layout item, which does not own its widget, so both are released here.
    // deleteLater lets a widget that is still handling an event finish first.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_groups = 0;
}

void ClassCheckPanel::showFindings(const Json& answer, const QString& classId, const QString& period)
{
    clear();
    m_classId = classId;
    m_period = period;
    // Stands in when the answer is not an object or holds no array; it is a named local because
    // the reference below may stay bound to it.
    const Json empty = Json::array();
    const auto it = answer.is_object() ? answer.find("findings") : answer.end();
    const Json& findings = it != answer.end() && it->is_array() ? *it : empty;
    if (findings.empty()) {
        m_summary->setText(QStringLiteral("Rien à signaler : la classe est prête à être imprimée."));
        return;
    }
    // Counts findings, not groups, and includes those marked as information.
    m_summary->setText(findingCount(findings.size()));
    // The route answers the class's own findings first, then the pupils in
    // class order: one group per run of the same pupil.
    std::vector<const Json*> group;
    QString title;
    auto flush = [&] {
        if (!group.empty())
            addGroup(title, group);
        group.clear();
    };
    for (const Json& finding : findings) {
        QString student = textOf(finding, "pupil");
        if (student.isEmpty())
            student = QStringLiteral("Classe");
        // Findings for A, A, B, A make three groups, because only neighbours are compared.
        if (student != title || group.empty()) {
            flush();
            title = student;
        }
        group.push_back(&finding);
    }
    // The loop flushes when the pupil changes, so the last run is still waiting here.
    flush();
}

void ClassCheckPanel::addGroup(const QString& title, const std::vector<const Json*>& findings)
{
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("classCheckGroup"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(makeLabel(title, "caption", frame));
    bool grades = false;
    bool conduct = false;
    for (const Json* finding : findings) {
        const bool information = finding->value("information", false);
        QLabel* line =
            makeLabel(QStringLiteral("• ") + textOf(*finding, "text"), information ? "muted" : "text", frame);
        line->setWordWrap(true);
        layout->addWidget(line);
        const Remedy remedy = remedyOf(finding->value("kind", std::string()));
        // The flags gather over the whole group: five missing grades still make one button.
        grades = grades || remedy == Remedy::Grades;
        conduct = conduct || remedy == Remedy::Conduct;
    }
    if (grades || conduct) {
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        auto addButton = [&](const QString& caption, const char* page, const QString& tip) {
            QPushButton* button = makeButton(caption, ButtonKind::Ghost, ButtonSize::Small, QString(), frame);
            button->setAccessibleName(caption);
            button->setToolTip(tip);
            const QString key = QString::fromLatin1(page);
            // key is copied because it is gone by the time of the click.
            connect(button, &QPushButton::clicked, this, [this, key] {
                m_host.openPageOn(key, PageFocus{m_classId, m_period});
            });
            buttons->addWidget(button);
        };
        if (grades)
            addButton(QStringLiteral("Ouvrir les notes"), "grades",
                      QStringLiteral("La saisie des notes, sur cette classe et cette période."));
        if (conduct)
            addButton(QStringLiteral("Ouvrir la conduite"), "conduct",
                      QStringLiteral("La conduite et l’appréciation, sur cette classe et cette période."));
        buttons->addStretch(1);
        layout->addLayout(buttons);
    }
    m_list->addWidget(frame);
    ++m_groups;
}

}  // namespace kerovane::ui
