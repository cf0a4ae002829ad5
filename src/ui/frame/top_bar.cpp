/*
 * Stacks two labels beside a reload button and fills them through setTexts. The button is only
 * built here: its click is left for the holder of refreshButton() to connect. schoolText and
 * yearText return what is displayed, fallbacks and closed mark included, not the names that were
 * passed in.
 */
#include "ui/frame/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/button.h"

namespace kerovane::ui {

TopBar::TopBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("topBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(66);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 12, 0);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_school = new QLabel(this);
    m_school->setObjectName(QStringLiteral("schoolName"));
    // Names are data, so both labels show them literally and not as markup.
    m_school->setTextFormat(Qt::PlainText);
    m_year = new QLabel(this);
    m_year->setObjectName(QStringLiteral("yearLine"));
    m_year->setTextFormat(Qt::PlainText);
    // Equal stretches above and below keep the two lines centred in the fixed height.
    names->addStretch(1);
    names->addWidget(m_school);
    names->addWidget(m_year);
    names->addStretch(1);
    layout->addLayout(names, 1);
    m_refresh = makeButton(QStringLiteral("Actualiser"), ButtonKind::Ghost, ButtonSize::Normal,
                           QStringLiteral("refreshButton"), this);
    m_refresh->setToolTip(QStringLiteral("Recharger les données de la base (F5)"));
    layout->addWidget(m_refresh);
    setTexts(QString(), QString(), false);
}

void TopBar::setTexts(const QString& schoolName, const QString& yearName, bool yearClosed)
{
    m_school->setText(schoolName.isEmpty() ? QStringLiteral("École") : schoolName);
    QString year = yearName.isEmpty() ? QStringLiteral("Année scolaire") : yearName;
    // Added after the fallback is chosen, so an empty name in a closed year reads "Année scolaire
    // — CLÔTURÉE".
    if (yearClosed)
        year += QStringLiteral(" — CLÔTURÉE");
    m_year->setText(year);
}

QString TopBar::schoolText() const
{
    return m_school->text();
}

QString TopBar::yearText() const
{
    return m_year->text();
}

}  // namespace kerovane::ui
