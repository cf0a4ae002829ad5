/*
 * Creates school years and lists them in a table where one can be made active or closed. showState
 * rebuilds every row from the window state, so whatever must outlive a rebuild is kept in the
 * page: m_code holds the closure code while it is typed, and m_year the name of the year to
 * create. Creating and choosing go through submitChange. Closing asks for a confirmation, calls
 * the backend itself and then reloads the state.
 */
#include "ui/pages/reference/years_page.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/values.h"
#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/frame/state_fields.h"
#include "ui/widgets/button.h"
#include "ui/widgets/field.h"
#include "ui/widgets/form.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/record_binding.h"
#include "ui/widgets/reveal_toggle.h"
#include "ui/widgets/simple_table.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// Gives a bare widget with a tight horizontal layout, which callers fill through layout(). The
// parent may be null, as in showState, where the table receives the widget through its cell.
QWidget* row(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return holder;
}

// Only the value 1 counts as closed. A year without the member falls back to 0.0 and is treated as
// open.
bool isClosed(const Json& year)
{
    return toNumber(member(year, "is_closed"), 0.0) == 1.0;
}

}  // namespace

// m_year has its "name" from the start, so the binding finds the member before anything is typed.
YearsPage::YearsPage(PageHost& host, QWidget* parent) : Page(host, parent), m_year(Json{{"name", ""}})
{
    stack()->addWidget(new PageTitle(QStringLiteral("Année scolaire"),
                                     QStringLiteral("L’année choisie ici s’applique à toute l’application. Une année "
                                                    "clôturée reste consultable mais n’est plus modifiable."),
                                     this));

    auto* formPanel = new Panel(Panel::Direction::Horizontal, this);
    formPanel->setObjectName(QStringLiteral("yearForm"));
    m_name = new TextField(QStringLiteral("Nouvelle année scolaire"), FieldType::Text, formPanel);
    m_name->setObjectName(QStringLiteral("newYear"));
    m_name->setRequired(true);
    m_name->setPlaceholder(QStringLiteral("2026-2027"));
    auto* create = makeButton(QStringLiteral("Créer"), ButtonKind::Primary, ButtonSize::Normal,
                              QStringLiteral("createYear"), formPanel);
    formPanel->box()->addWidget(m_name, 1);
    formPanel->box()->addWidget(alignedWithInputs(create));
    m_binding = new RecordBinding(m_year, this);
    m_binding->bind("name", m_name);
    m_form = makeForm();
    m_form->addField(m_name);
    m_form->setSubmitButton(create);
    // Saving the form and pressing the button share this one route to createYear.
    connect(m_form, &Form::submitted, this, &YearsPage::createYear);
    stack()->addWidget(formPanel);

    m_table = new SimpleTable({QStringLiteral("Année scolaire"), QStringLiteral("Statut"),
                               QStringLiteral("Code clôture"), QStringLiteral("Actions")},
                              this);
    m_table->setObjectName(QStringLiteral("yearsTable"));
    m_table->setEmptyRowShown(false);
    stack()->addWidget(m_table);
}

void YearsPage::showState(const actions::WindowState& state)
{
    const QString activeId = fieldText(state.activeYear, "id");
    std::vector<std::vector<TableCell>> rows;
    for (const Json& year : state.academicYears) {
        const QString id = fieldText(year, "id");
        // Without the test for an empty id, a year lacking one would equal a missing active year,
        // empty text against empty text, and be shown as active.
        const bool active = !id.isEmpty() && id == activeId;
        const bool closed = isClosed(year);

        // Holds the name and, for the active year, the badge. It has no parent until the table
        // takes it over from the cell.
        QWidget* name = row(nullptr);
        auto* nameLabel = makeLabel(fieldText(year, "name"), "strong", name);
        nameLabel->setWordWrap(false);
        name->layout()->addWidget(nameLabel);
        if (active) {
            auto* badge = makeLabel(QStringLiteral("ACTIVE"), "badgeActive", name);
            badge->setObjectName(QStringLiteral("activeBadge"));
            badge->setWordWrap(false);
            // Keeps the badge at its own size instead of letting it stretch with the row.
            badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            name->layout()->addWidget(badge);
        }

        const QString status =
            closed ? QStringLiteral("Clôturée ") + fieldText(year, "closed_at") : QStringLiteral("Ouverte");

        // The dash stays for each year that cannot be closed from here; the active open year
        // replaces it with the code input below.
        TableCell code = TableCell::plain(QStringLiteral("-"));
        QWidget* actions = row(nullptr);
        auto* choose = makeButton(QStringLiteral("Choisir"), ButtonKind::Plain, ButtonSize::Small,
                                  QStringLiteral("choose_") + id, actions);
        choose->setToolTip(QStringLiteral("Faire de cette année l’année active de toute l’application"));
        actions->layout()->addWidget(choose);
        // The id is captured by value, since the local ends with this turn of the loop and the
        // click comes later.
        connect(choose, &QPushButton::clicked, this, [this, id] { chooseYear(id); });
        // Closing is offered for the active year alone, and only while it is open. One code input
        // is therefore enough, which is why a single m_code serves the whole table.
        if (active && !closed) {
            // Starts with the code typed so far. A new state replaces this input, and without
            // m_code a rebuild in the middle of typing would empty it.
            auto* input = new QLineEdit(m_code);
            input->setObjectName(QStringLiteral("closureCode"));
            input->setPlaceholderText(QStringLiteral("6 chiffres"));
            input->setMaxLength(6);
            input->setFixedWidth(130);
            input->setAccessibleName(QStringLiteral("Code clôture"));
            // Copies each edit by the user to the page, where closeYear reads it. The handler does
            // not need the input itself, which the next rebuild replaces.
            connect(input, &QLineEdit::textEdited, this, [this](const QString& text) { m_code = text; });
            // Enter in the code confirms the closure, as the button does.
            connect(input, &QLineEdit::returnPressed, this, [this, id] { closeYear(id); });
            // The cell takes the widget that withRevealToggle returns around the input, not the
            // input alone.
            code = TableCell::of(withRevealToggle(input, nullptr));
            auto* close = makeButton(QStringLiteral("Clôturer"), ButtonKind::Danger, ButtonSize::Small,
                                     QStringLiteral("close_") + id, actions);
            close->setToolTip(QStringLiteral(
                "Clôturer l’année avec le code à 6 chiffres : elle restera consultable mais plus modifiable"));
            actions->layout()->addWidget(close);
            connect(close, &QPushButton::clicked, this, [this, id] { closeYear(id); });
        }
        // The four cells follow the order of the table's headers: name, status, code, actions.
        rows.push_back({TableCell::of(name), TableCell::plain(status), code, TableCell::of(actions)});
    }
    m_table->setRows(std::move(rows));
}

void YearsPage::createYear()
{
    // The input is emptied in the callback, so the name stays visible until then. Changing m_year
    // is not enough on its own: show() carries the empty name to the field.
    submitChange({"/academic-years", "POST", m_binding->body()}, QStringLiteral("Année scolaire créée."), [this] {
        m_year["name"] = "";
        m_binding->show();
    });
}

void YearsPage::chooseYear(const QString& id)
{
    // The id goes into the path and the request has no content: year 3 is activated by a POST to
    // "/academic-years/3/activate". No row is changed here; the badge moves when showState
    // receives the new active year.
    submitChange({"/academic-years/" + id.toStdString() + "/activate", "POST", Json()},
                 QStringLiteral("Année scolaire choisie."));
}

void YearsPage::closeYear(const QString& id)
{
    // Checked before the confirmation, so nobody confirms a closure that could not be sent.
    if (m_code.isEmpty()) {
        host().notify(QStringLiteral("Entrez le code à 6 chiffres."));
        return;
    }
    // The name serves only the wording of the question. It is looked up in the host's state
    // because the row's handlers carry just the id.
    const QString name = fieldOfRow(host().state().academicYears, id, "name");
    if (!host().dialogs().confirm(
            this,
            QStringLiteral("Clôturer cette année scolaire ? Les données seront consultables mais non modifiables."),
            QStringLiteral("L’année « %1 » ne pourra plus être modifiée, et aucune année clôturée ne se rouvre.")
                .arg(name)))
        return;
    // Sent only after the user has confirmed. An error leaves m_code as it was, so the code can be
    // corrected and tried again.
    host().backend().send(
        {"/academic-years/" + id.toStdString() + "/close", "POST", Json{{"code", m_code.toStdString()}}}, this,
        [this](Json year) {
            // The closure is done either way; a copy of the state before it
            // that failed is said instead of the plain success.
            const Json* warning = year.is_object() ? member(year, "copy_warning") : nullptr;
            // The type is tested because get<std::string>() throws on a member of another type. A
            // missing or null warning therefore leads to the plain success message.
            if (warning && warning->is_string())
                host().notifyFailure(QStringLiteral("Année scolaire clôturée. %1")
                                         .arg(QString::fromStdString(warning->get<std::string>())));
            else
                host().notify(QStringLiteral("Année scolaire clôturée."));
            // Cleared before the reload: the rows that follow take their input text from m_code,
            // and a used code would otherwise appear again beside the next open active year.
            m_code.clear();
            host().load();
        },
        [this](const QString& error) { showFailure(error); });
}

}  // namespace kerovane::ui
