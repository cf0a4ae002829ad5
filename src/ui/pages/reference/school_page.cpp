/*
 * Edits the single school record and, in a second panel, asks for the closure code back. The
 * fields are tied by key to m_school through m_binding: showState puts a new record there and
 * refreshes the widgets, and saveSchool posts a copy of it. The new closure code stands outside
 * that record and joins the request only when it has been typed. Saving runs through the form's
 * submitted signal, while the recovery panel has its own button and request.
 */
#include "ui/pages/reference/school_page.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "common/build_config.h"
#include "common/values.h"
#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/frame/state_fields.h"
#include "ui/widgets/button.h"
#include "ui/widgets/field.h"
#include "ui/widgets/form.h"
#include "ui/widgets/image_picker.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/record_binding.h"
#include "ui/widgets/responsive_grid.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// Only digits 0-9 enter the new closure code, and only the first six.
QString closureCodeDigits(const QString& text)
{
    // The range is compared with the ASCII digits because QChar::isDigit would also accept the
    // digits of other scripts. "12-34-5678" gives "12345678" here, then "123456" after the cut.
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    // A shorter text comes back whole, so fewer than six digits are possible and saveSchool has to
    // check the length.
    return digits.left(6);
}

}  // namespace

// m_school starts as an empty object, so the binding has an object to work on before the first
// window state arrives.
SchoolPage::SchoolPage(PageHost& host, QWidget* parent) : Page(host, parent), m_school(Json::object())
{
    stack()->addWidget(new PageTitle(QStringLiteral("Informations de l’école"),
                                     QStringLiteral("Ces informations s’affichent automatiquement dans l’entête de "
                                                    "chaque bulletin. L’année scolaire se gère dans le module séparé."),
                                     this));

    auto* panel = new Panel(Panel::Direction::Vertical, this);
    panel->setObjectName(QStringLiteral("schoolForm"));
    // The grid, the form and the binding must all exist before the first addField call, which uses
    // the three of them.
    m_grid = new ResponsiveGrid(3, panel);
    m_form = makeForm();
    m_binding = new RecordBinding(m_school, this);
    addField(QStringLiteral("Nom de l’école"), "name", FieldType::Text)->setRequired(true);
    addField(QStringLiteral("Devise / slogan"), "motto", FieldType::Text);
    addField(QStringLiteral("Adresse"), "address", FieldType::Text);
    addField(QStringLiteral("Ville"), "city", FieldType::Text);
    addField(QStringLiteral("Pays"), "country", FieldType::Text);
    addField(QStringLiteral("Téléphone"), "phone", FieldType::Text);
    addField(QStringLiteral("Email"), "email", FieldType::Text);
    addField(QStringLiteral("Directeur / Directrice"), "director", FieldType::Text);
    addField(QStringLiteral("NIF"), "nif", FieldType::Text);
    addField(QStringLiteral("STAT"), "stat", FieldType::Text);
    addField(QStringLiteral("Décision d’ouverture école"), "opening_decision", FieldType::Text);
    addField(QStringLiteral("Date d’ouverture"), "opening_date", FieldType::Date);

    // Built by hand instead of through addField, because it must not be bound: a typed code would
    // otherwise become part of m_school.
    m_newCode = new TextField(QStringLiteral("Nouveau code clôture (6 chiffres)"), FieldType::Password, m_grid);
    m_newCode->setObjectName(QStringLiteral("field_new_closure_code"));
    m_newCode->setPlaceholder(QString::fromUtf8(build::kInitialClosureCode));
    // Qt emits textEdited for the user's edits and not for setText, so the correction made inside
    // this handler does not call it again.
    connect(m_newCode->input(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString digits = closureCodeDigits(text);
        if (digits != text) {
            QLineEdit* input = m_newCode->input();
            // Must be computed before setText, which moves the cursor to the end. The new position
            // is the number of digits left of the cursor: an "x" typed in the middle of "1234"
            // gives "12x34" with the cursor at 3, "12x" holds two digits, and the cursor returns
            // to 2.
            const int position = static_cast<int>(closureCodeDigits(text.left(input->cursorPosition())).size());
            input->setText(digits);
            input->setCursorPosition(position);
        }
    });
    m_grid->addWidget(m_newCode);
    m_form->addField(m_newCode);

    addField(QStringLiteral("Question de récupération"), "recovery_question", FieldType::Text);
    addField(QStringLiteral("Réponse de récupération"), "recovery_answer", FieldType::Password);

    m_logo = new ImagePicker(QStringLiteral("Logo de l’école"), images::PictureUse::Logo, QSize(94, 94),
                             PhotoCache::Fit::Contain, host.dialogs(), host.photoCache(), m_grid);
    m_logo->setObjectName(QStringLiteral("field_logo"));
    // The logo is part of the record like the text fields, so a new state replaces it and a save
    // sends it.
    m_binding->bind("logo", m_logo);
    m_grid->addWidget(m_logo, true);
    panel->box()->addWidget(m_grid);

    auto* save = makeButton(QStringLiteral("Enregistrer l’école"), ButtonKind::Primary, ButtonSize::Normal,
                            QStringLiteral("saveSchool"), panel);
    panel->box()->addSpacing(6);
    panel->box()->addWidget(save);
    // The button has no clicked connection here: it acts through the form, whose submitted signal
    // leads to saveSchool.
    m_form->setSubmitButton(save);
    connect(m_form, &Form::submitted, this, &SchoolPage::saveSchool);
    stack()->addWidget(panel);

    auto* recovery = new Panel(Panel::Direction::Horizontal, this);
    recovery->setObjectName(QStringLiteral("recoveryPanel"));
    recovery->box()->setSpacing(14);
    // This answer is neither bound nor added to m_form, so typing it changes nothing in the school
    // record. It is a different input from the bound "recovery_answer" above, which sets the
    // answer.
    m_recoveryAnswer = new TextField(QStringLiteral("Récupérer le code : réponse"), FieldType::Text, recovery);
    m_recoveryAnswer->setObjectName(QStringLiteral("recoveryAnswer"));
    auto* show = makeButton(QStringLiteral("Afficher le code"), ButtonKind::Plain, ButtonSize::Normal,
                            QStringLiteral("showCode"), recovery);
    show->setToolTip(QStringLiteral("Affiche le code de clôture si la réponse de récupération est juste"));
    connect(show, &QPushButton::clicked, this, &SchoolPage::showCode);
    auto* note = makeLabel(QStringLiteral("Code par défaut première utilisation : %1. Réponse par défaut : %2.")
                               .arg(QString::fromUtf8(build::kInitialClosureCode),
                                    QString::fromUtf8(build::kInitialRecoveryAnswer)),
                           "muted", recovery);
    note->setObjectName(QStringLiteral("defaultsNote"));
    recovery->box()->addWidget(m_recoveryAnswer, 2);
    recovery->box()->addWidget(alignedWithInputs(show));
    recovery->box()->addWidget(note, 3, Qt::AlignBottom);
    stack()->addWidget(recovery);
}

// One key names the widget and ties it to the record: "city" gives the object name "field_city"
// and the member "city" of m_school. The field is returned so that the caller can refine it, as
// the school name does with setRequired.
TextField* SchoolPage::addField(const QString& caption, const char* key, FieldType type)
{
    auto* field = new TextField(caption, type, m_grid);
    field->setObjectName(QStringLiteral("field_") + QLatin1String(key));
    m_binding->bind(key, field);
    m_grid->addWidget(field);
    m_form->addField(field);
    return field;
}

void SchoolPage::showState(const actions::WindowState& state)
{
    // The form follows every new window state: unsaved edits and the new code go.
    m_school = state.school.is_object() ? state.school : Json::object();
    // Must come after the assignment, since the widgets are refreshed from m_school. A state
    // without a school object gives an empty record instead of a null one.
    m_binding->show();
    // The code is not bound, so show() leaves it alone. Without this line a code already saved
    // would stay in the input and be sent again with the next save.
    m_newCode->setValue(Json(""));
}

void SchoolPage::setLayoutMode(LayoutMode mode)
{
    m_grid->setColumns(gridColumns(mode, 3));
}

void SchoolPage::saveSchool()
{
    // A copy, so that the new code enters the request and not m_school. The whole record is the
    // starting point, so members without a field on this page are sent back too.
    Json body = m_school;
    // An empty input leaves "new_closure_code" out of the request. The input handler already cuts
    // at six digits, so the length test stops codes of one to five: "1234" brings the message and
    // nothing is sent.
    if (!m_newCode->text().isEmpty()) {
        if (m_newCode->text().size() != 6) {
            host().notifyFailure(QStringLiteral("Le nouveau code doit compter 6 chiffres."));
            return;
        }
        body["new_closure_code"] = m_newCode->text().toStdString();
    }
    submitChange({"/school", "POST", std::move(body)}, QStringLiteral("Informations de l’école enregistrées."));
}

void SchoolPage::showCode()
{
    // Sent straight to the backend because the reply itself is needed: its "code" member goes into
    // the alert. Nothing on the page changes, and an error goes to showFailure.
    host().backend().send(
        {"/school/recover-code", "POST", Json{{"answer", m_recoveryAnswer->text().toStdString()}}}, this,
        [this](Json result) {
            host().dialogs().alert(this, QStringLiteral("Code de clôture : ") + fieldText(result, "code"));
        },
        [this](const QString& error) { showFailure(error); });
}

}  // namespace kerovane::ui
