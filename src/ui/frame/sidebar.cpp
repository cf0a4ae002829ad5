/*
 * Builds the navigation column from the page table and reports clicks as signals, without opening
 * pages itself. The constructor makes one checkable button per entry and files it in m_buttons
 * under its key. setCurrent and setColumns then work on those same buttons, moving the check mark
 * or the grid positions, so no button is made again later.
 */
#include "ui/frame/sidebar.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/button.h"

namespace kerovane::ui {

// The span is kept and the entries are not copied: the table must outlive the sidebar, since
// setColumns reads it again.
Sidebar::Sidebar(PageTable pages, QWidget* parent) : QWidget(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("sidebar"));
    // Without this attribute a QWidget subclass does not paint the background a style sheet gives
    // it.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(22);

    auto* brand = new QWidget(this);
    auto* brandLayout = new QHBoxLayout(brand);
    brandLayout->setContentsMargins(0, 0, 0, 0);
    brandLayout->setSpacing(12);
    auto* badge = new QLabel(QStringLiteral("BN"), brand);
    badge->setObjectName(QStringLiteral("brandBadge"));
    badge->setAlignment(Qt::AlignCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Kerovane"), brand);
    title->setObjectName(QStringLiteral("brandTitle"));
    m_year = new QLabel(brand);
    m_year->setObjectName(QStringLiteral("brandYear"));
    // A year's name is data: as plain text, a name holding "<b>" is shown as typed and not read as
    // markup.
    m_year->setTextFormat(Qt::PlainText);
    names->addWidget(title);
    names->addWidget(m_year);
    brandLayout->addWidget(badge);
    brandLayout->addLayout(names, 1);
    layout->addWidget(brand);

    m_nav = new QGridLayout;
    m_nav->setHorizontalSpacing(8);
    m_nav->setVerticalSpacing(8);
    layout->addLayout(m_nav);

    m_group = new QButtonGroup(this);
    // Checking one button unchecks the previous one, and a click on the checked button leaves it
    // checked.
    m_group->setExclusive(true);
    for (const auto& page : m_pages) {
        const QString key = QString::fromLatin1(page.key);
        // "&" would mark a shortcut letter in a button's text.
        auto* button =
            new QPushButton(QString::fromUtf8(page.caption).replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        button->setObjectName(QStringLiteral("nav_") + key);
        button->setProperty("nav", true);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        m_group->addButton(button);
        m_buttons[key] = button;
        // clicked is not emitted by setChecked, so setCurrent can move the check mark without
        // causing a pageChosen. The key is captured by copy because the loop's variable is gone by
        // the time of a click.
        connect(button, &QPushButton::clicked, this, [this, key] { emit pageChosen(key); });
    }
    // Made after the navigation, so the Tab key reaches it after the last page.
    m_about = makeButton(QStringLiteral("À propos"), ButtonKind::Ghost, ButtonSize::Small,
                         QStringLiteral("aboutButton"), this);
    m_about->setAccessibleName(m_about->text());
    connect(m_about, &QPushButton::clicked, this, &Sidebar::aboutRequested);
    layout->addWidget(m_about, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // Has to follow the loop, as it places the buttons found in m_buttons. m_columns starts at 0,
    // so this first call is not taken for an unchanged layout.
    setColumns(1);
    setYearName(QString());
}

void Sidebar::setYearName(const QString& name)
{
    m_year->setText(name.isEmpty() ? QStringLiteral("Année scolaire") : name);
}

QString Sidebar::yearText() const
{
    return m_year->text();
}

void Sidebar::setCurrent(const QString& key)
{
    // A key without a button leaves the previous button checked.
    if (QPushButton* current = button(key))
        current->setChecked(true);
}

void Sidebar::setColumns(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    // Only the layout's items are deleted; the buttons belong to the sidebar and are placed again
    // below.
    while (m_nav->count() > 0)
        delete m_nav->takeAt(0);
    int index = 0;
    for (const auto& page : m_pages) {
        // Fills row by row: with 2 columns, index 5 goes to row 2, column 1 (5 / 2 and 5 % 2).
        // `columns` must be at least 1, as it divides here.
        m_nav->addWidget(m_buttons[QString::fromLatin1(page.key)], index / columns, index % columns);
        ++index;
    }
    // The grid remembers stretches, so going from 2 columns to 1 must set column 1 back to 0, or
    // the empty column would still claim a share of the width.
    for (int c = 0; c < 2; ++c)
        m_nav->setColumnStretch(c, c < columns ? 1 : 0);
}

QPushButton* Sidebar::button(const QString& key) const
{
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

}  // namespace kerovane::ui
