/*
 * Puts a PageTitle made from the title and subtitle into the base page's stack, with no further
 * content.
 */
#include "ui/pages/titled_page.h"

#include <QBoxLayout>
#include <QVBoxLayout>

#include "ui/widgets/page_title.h"

namespace kerovane::ui {

TitledPage::TitledPage(PageHost& host, const QString& title, const QString& subtitle, QWidget* parent)
    : Page(host, parent)
{
    stack()->addWidget(new PageTitle(title, subtitle, this));
}

}  // namespace kerovane::ui
