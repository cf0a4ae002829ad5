/*
 * Stacks a title over a subtitle without outer margins. The labels are the only place where the
 * two texts are kept, and the getters read them back from there.
 */
#include "ui/widgets/page_title.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/widgets/panel.h"

namespace kerovane::ui {

PageTitle::PageTitle(const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageTitle"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_title = makeLabel(title, "pageTitle", this);
    m_title->setObjectName(QStringLiteral("pageTitleText"));
    m_subtitle = makeLabel(subtitle, "pageSubtitle", this);
    m_subtitle->setObjectName(QStringLiteral("pageSubtitleText"));
    // Only the subtitle is capped, so it does not spread across a wide window.
    m_subtitle->setMaximumWidth(920);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
}

QString PageTitle::title() const
{
    return m_title->text();
}

QString PageTitle::subtitle() const
{
    return m_subtitle->text();
}

}  // namespace kerovane::ui
