/*
 * Builds the start page once in the constructor and afterwards only updates its texts and layout.
 * showState writes the four figures and the active year line from the window state, and
 * setLayoutMode rearranges the hero panel and the cards for the available width. The buttons leave
 * the page by giving the host a page key, except the demo button, which has the backend insert
 * sample data and then asks the host to reload. The card table and the figures are tied by
 * position alone.
 */
#include "ui/pages/dashboard/dashboard_page.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/values.h"
#include "ui/backend.h"
#include "ui/frame/state_fields.h"
#include "ui/widgets/button.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/responsive_grid.h"

namespace kerovane::ui {

namespace {

// name becomes the button's object name and page is the key handed to the host on a click. caption
// holds accented text and is decoded as UTF-8, while the other two are read as Latin-1 and should
// stay plain ASCII.
struct StatCard {
    const char* name;
    const char* caption;
    const char* page;
};

// The order must match the figures array in showState, since the card at position i displays
// figure i. Adding a card also means changing the size of m_figures and the column count of 4 used
// for the grid.
constexpr std::array<StatCard, 4> kCards{{
    {"stat_students", "Élèves inscrits", "students"},
    {"stat_classes", "Classes créées", "classes"},
    {"stat_subjects", "Matières", "subjects"},
    {"stat_bulletins", "Bulletins créés", "bank"},
}};

}  // namespace

DashboardPage::DashboardPage(PageHost& host, QWidget* parent) : Page(host, parent)
{
    m_hero = new Panel(Panel::Direction::Horizontal, this);
    m_hero->setObjectName(QStringLiteral("heroPanel"));
    m_hero->box()->setSpacing(22);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addWidget(makeLabel(QStringLiteral("Gestion complète des bulletins scolaires"), "heroTitle", m_hero));
    texts->addWidget(makeLabel(QStringLiteral("Application totalement hors ligne : années scolaires, classes, élèves, "
                                              "matières, notes, conduite, assiduité, sauvegarde/restauration, "
                                              "génération PDF et banque de bulletins."),
                               "text", m_hero));
    // The stretch of 1 gives the spare width to the texts, while the button, added with 0, keeps
    // its own size.
    m_hero->box()->addLayout(texts, 1);
    auto* generate = makeButton(QStringLiteral("Générer les bulletins"), ButtonKind::Primary, ButtonSize::Big,
                                QStringLiteral("generateButton"), m_hero);
    m_hero->box()->addWidget(generate, 0, Qt::AlignVCenter);
    // The constructor parameter host hides the method of the same name, so the method has to be
    // reached through this.
    connect(generate, &QPushButton::clicked, this, [this] { this->host().setPage(QStringLiteral("bulletins")); });
    stack()->addWidget(m_hero);

    m_cards = new ResponsiveGrid(4, this);
    for (size_t i = 0; i < kCards.size(); ++i) {
        const StatCard& card = kCards[i];
        auto* button = new QPushButton(m_cards);
        button->setObjectName(QString::fromLatin1(card.name));
        button->setProperty("card", QStringLiteral("stat"));
        button->setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(button);
        layout->setContentsMargins(22, 20, 22, 20);
        layout->setSpacing(6);
        auto* caption = makeLabel(QString::fromUtf8(card.caption), "statCaption", button);
        // Shows 0 until the first showState. The label is kept in m_figures because its text is
        // the part of the card that changes later.
        m_figures[i] = makeLabel(QStringLiteral("0"), "statFigure", button);
        m_figures[i]->setObjectName(QStringLiteral("figure"));
        for (QLabel* label : {caption, m_figures[i]}) {
            // The labels lie on top of the button and would otherwise receive the mouse events
            // themselves. Letting them through makes the whole card clickable, with hover and
            // press handled by the button.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout->addWidget(label);
        }
        // A QPushButton computes its size hint from its own text and icon, both unset here, and
        // ignores a layout placed inside it. Without this minimum the card could be squeezed below
        // the height of its two labels.
        button->setMinimumHeight(layout->sizeHint().height());
        // Made a QString of its own so that the click handler can hold it by value after the loop
        // has moved on.
        const QString page = QString::fromLatin1(card.page);
        connect(button, &QPushButton::clicked, this, [this, page] { this->host().setPage(page); });
        m_cards->addWidget(button);
    }
    stack()->addWidget(m_cards);

    auto* year = new Panel(Panel::Direction::Vertical, this);
    year->setObjectName(QStringLiteral("activeYearPanel"));
    year->box()->addWidget(makeLabel(QStringLiteral("Année scolaire active"), "heading", year));
    m_yearLine = new QLabel(year);
    m_yearLine->setObjectName(QStringLiteral("activeYearLine"));
    // Rich text is needed for the bold year name, which is why showState must escape the name
    // before inserting it.
    m_yearLine->setTextFormat(Qt::RichText);
    m_yearLine->setProperty("role", QStringLiteral("text"));
    year->box()->addWidget(m_yearLine);
    auto* manage = makeButton(QStringLiteral("Gérer les années scolaires"), ButtonKind::Plain, ButtonSize::Normal,
                              QStringLiteral("manageYearsButton"), year);
    connect(manage, &QPushButton::clicked, this, [this] { this->host().setPage(QStringLiteral("years")); });
    year->box()->addWidget(manage, 0, Qt::AlignLeft);
    stack()->addWidget(year);

    auto* demo = new Panel(Panel::Direction::Vertical, this);
    demo->setObjectName(QStringLiteral("demoPanel"));
    demo->box()->addWidget(makeLabel(QStringLiteral("Données d’essai"), "heading", demo));
    demo->box()->addWidget(
        makeLabel(QStringLiteral("Insère une classe, des élèves et des matières proches du modèle fourni."), "text",
                  demo));
    auto* add = makeButton(QStringLiteral("Ajouter données démo"), ButtonKind::Primary, ButtonSize::Normal,
                           QStringLiteral("demoButton"), demo);
    add->setToolTip(QStringLiteral("Ajoute à l’année active une classe, ses huit matières et quatre élèves d’exemple"));
    connect(add, &QPushButton::clicked, this, &DashboardPage::addDemoData);
    demo->box()->addWidget(add, 0, Qt::AlignLeft);
    stack()->addWidget(demo);
}

void DashboardPage::showState(const actions::WindowState& state)
{
    // Same order as kCards: students, classes, subjects, bulletins. The first three are the sizes
    // of the loaded lists, while the bulletins come as a ready count.
    const std::array<QString, 4> figures{QString::number(state.students.size()), QString::number(state.classes.size()),
                                         QString::number(state.subjects.size()), QString::number(state.bulletinCount)};
    for (size_t i = 0; i < figures.size(); ++i)
        m_figures[i]->setText(figures[i]);

    const QString name = fieldText(state.activeYear, "name");
    // Escaping makes a year name containing < appear as written instead of being read as markup.
    // Passing both strings to one arg call replaces the two places in a single pass, so a name
    // that contains %2 is left intact.
    m_yearLine->setText(QStringLiteral("<b>%1</b> %2")
                            .arg(name.toHtmlEscaped(), isYearClosed(state)
                                                           ? QStringLiteral("— clôturée / consultation seulement")
                                                           : QStringLiteral("— ouverte")));
}

void DashboardPage::setLayoutMode(LayoutMode mode)
{
    // In a narrow window the button moves below the texts; otherwise it sits to their right. The
    // cards get their column count from the same mode, with 4 as the full width.
    m_hero->box()->setDirection(mode == LayoutMode::Narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_cards->setColumns(gridColumns(mode, 4));
}

// Both outcomes end with a reload. A failure is reported in one of two ways: if the error text
// mentions the matricule column, the user is told that the sample pupils already exist; other
// errors go to showFailure as they are. That choice rests on the wording of the error, so renaming
// the column would change which message appears.
void DashboardPage::addDemoData()
{
    // The one data action that is not a route: the sample is written through
    // the database handle itself. A failure shows nothing.
    host().backend().addDemoData(
        this,
        [this](Json) {
            // The state shown is still the one from before the insertion, so the figures change
            // once the reload brings a new one.
            host().notify(QStringLiteral("Données démo ajoutées."));
            host().load();
        },
        [this](const QString& error) {
            // The sample's pupils keep their matricules from an earlier year; what was added before
            // them (the class and its subjects) stays, so the page shows it.
            if (error.contains(QStringLiteral("students.matricule")))
                host().notifyFailure(QStringLiteral(
                    "Les élèves de démonstration (matricules 001 à 004) existent déjà : la classe et ses matières ont "
                    "été ajoutées, sans élèves."));
            else
                showFailure(error);
            host().load();
        });
}

}  // namespace kerovane::ui
