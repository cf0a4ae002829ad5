#include "ui/frame/page.h"

#include <QVBoxLayout>

#include "ui/frame/app_state.h"
#include "ui/widgets/style.h"

namespace kerovane::ui {

Page::Page(PageHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(kPageSpacing);
}

bool Page::yearClosed() const
{
    return isYearClosed(m_host.state());
}

}  // namespace kerovane::ui
