/*
 * Common base of the window's pages: it gives subclasses a vertical stack to fill and one route
 * for changes. A change goes to the backend, and the answer ends either in a success toast and a
 * reload of the state, or in a failure toast with no reload. submitChange does not look at the
 * closed year itself, so callers ask refuseInClosedYear first.
 */
#include "ui/frame/page.h"

#include <QVBoxLayout>

#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/failure_text.h"
#include "ui/frame/state_fields.h"
#include "ui/messages.h"
#include "ui/widgets/form.h"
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

bool Page::refuseInClosedYear(Change change)
{
    if (!yearClosed())
        return false;
    m_host.notify(change == Change::Edit ? messages::yearClosedForChange() : messages::yearClosedForDeletion());
    return true;
}

void Page::submitChange(actions::ActionRequest request, const QString& success, std::function<void()> after)
{
    m_host.backend().send(
        std::move(request), this,
        [this, success, after = std::move(after)](Json) {
            // The reload comes last, so a form that `after` empties is already empty when load()
            // is called.
            m_host.notify(success);
            if (after)
                after();
            m_host.load();
        },
        [this](const QString& error) { showFailure(error); });
}

void Page::confirmAndDelete(const QString& question, const QString& detail, std::string path, const QString& success)
{
    if (!m_host.dialogs().confirm(this, question, detail))
        return;
    submitChange({std::move(path), "DELETE", Json()}, success);
}

Form* Page::makeForm()
{
    auto* form = new Form(this);
    connect(form, &Form::refused, this, [this](const QString& message) { m_host.notifyFailure(message); });
    return form;
}

bool Page::mayDropUnsavedChanges()
{
    const int count = unsavedChanges();
    // A count of 0 stops at the ||, so no question is asked; with 3, the user's answer decides.
    return count == 0 || m_host.dialogs().confirm(this, messages::dropUnsavedChanges(count),
                                                  QStringLiteral("Ce qui a été saisi depuis le dernier "
                                                                 "enregistrement sera perdu."));
}

void Page::beginEdit(QWidget* form, QWidget* firstField)
{
    m_host.ensureVisible(form);
    // firstField may be null: the form is still scrolled into view and the focus stays where it
    // was.
    if (firstField)
        firstField->setFocus(Qt::OtherFocusReason);
}

void Page::showFailure(const QString& error)
{
    m_host.notifyFailure(failureText(error));
}

}  // namespace kerovane::ui
