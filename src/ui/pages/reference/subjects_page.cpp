/*
 * Lists the subjects of one chosen class and edits one subject at a time in a form above the
 * table. Two members steer everything: m_classId filters the rows and gives a new subject its
 * class, and m_subject is the record behind the form. An "id" in m_subject means an existing
 * subject is being modified; without one, a save creates a subject. After a change to m_subject,
 * showForm refreshes the inputs and the buttons, and showTable refreshes the tint of the edited
 * row.
 */
#include "ui/pages/reference/subjects_page.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "common/values.h"
#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/frame/state_fields.h"
#include "ui/messages.h"
#include "ui/widgets/button.h"
#include "ui/widgets/field.h"
#include "ui/widgets/form.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/record_binding.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/simple_table.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// Leaves out "id" on purpose: its absence is what showForm and saveSubject take as a new subject.
// The order is 0 unless the caller passes the next one.
Json emptySubject(int order = 0)
{
    return Json{{"name", ""}, {"coefficient", 1}, {"teacher", ""}, {"sort_order", order}};
}

}  // namespace

SubjectsPage::SubjectsPage(PageHost& host, QWidget* parent) : Page(host, parent), m_subject(emptySubject())
{
    stack()->addWidget(new PageTitle(QStringLiteral("Matières"),
                                     QStringLiteral("Les matières sont liées à une classe. Les coefficients sont "
                                                    "utilisés automatiquement dans les bulletins."),
                                     this));
    m_closedNote = makeDangerNote(messages::yearClosedNote(), this);
    stack()->addWidget(m_closedNote);

    auto* classPanel = new Panel(Panel::Direction::Horizontal, this);
    classPanel->setObjectName(QStringLiteral("classPanel"));
    m_class = new SelectField(QStringLiteral("Classe"), classPanel);
    m_class->setObjectName(QStringLiteral("subjectClass"));
    m_class->setMinimumWidth(220 + 2 * Field::kRing);
    classPanel->box()->addWidget(m_class);
    classPanel->box()->addStretch(1);
    // Choosing another class filters the table and leaves the form as it is. A new subject
    // therefore goes to the class chosen when it is saved, not the one shown when typing began.
    connect(m_class, &SelectField::changed, this, [this](const QVariant& value) {
        m_classId = value.toString();
        showTable();
    });
    stack()->addWidget(classPanel);

    auto* formPanel = new Panel(Panel::Direction::Horizontal, this);
    m_formPanel = formPanel;
    formPanel->setObjectName(QStringLiteral("subjectForm"));
    formPanel->box()->setSpacing(10);
    m_name = new TextField(QStringLiteral("Matière"), FieldType::Text, formPanel);
    m_name->setObjectName(QStringLiteral("subjectName"));
    m_name->setRequired(true);
    m_coefficient = new TextField(QStringLiteral("Coefficient"), FieldType::Number, formPanel);
    m_coefficient->setObjectName(QStringLiteral("subjectCoefficient"));
    m_coefficient->setStep(0.5);
    m_teacher = new TextField(QStringLiteral("Professeur"), FieldType::Text, formPanel);
    m_teacher->setObjectName(QStringLiteral("subjectTeacher"));
    m_order = new TextField(QStringLiteral("Ordre"), FieldType::Number, formPanel);
    m_order->setObjectName(QStringLiteral("subjectOrder"));
    m_submit = makeButton(QStringLiteral("Ajouter"), ButtonKind::Primary, ButtonSize::Normal,
                          QStringLiteral("saveSubject"), formPanel);
    m_cancel = makeButton(QStringLiteral("Annuler"), ButtonKind::Plain, ButtonSize::Normal,
                          QStringLiteral("cancelEdit"), formPanel);
    m_cancel->setToolTip(QStringLiteral("Abandonner la modification et vider le formulaire (Échap)"));
    formPanel->box()->addWidget(m_name, 3);
    formPanel->box()->addWidget(m_coefficient, 1);
    formPanel->box()->addWidget(m_teacher, 2);
    formPanel->box()->addWidget(m_order, 1);
    formPanel->box()->addWidget(alignedWithInputs(m_submit));
    formPanel->box()->addWidget(alignedWithInputs(m_cancel));
    stack()->addWidget(formPanel);

    // One list feeds both the binding and the form, so a field added here is bound and registered
    // together. The keys must match the members that emptySubject and editSubject write.
    const std::pair<TextField*, const char*> fields[] = {{m_name, "name"},
                                                         {m_coefficient, "coefficient"},
                                                         {m_teacher, "teacher"},
                                                         {m_order, "sort_order"}};
    m_form = makeForm();
    // The binding stays tied to m_subject for the life of the page. Other methods assign a new
    // value to that member and then call show() through showForm.
    m_binding = new RecordBinding(m_subject, this);
    for (const auto& [field, key] : fields) {
        m_binding->bind(key, field);
        m_form->addField(field);
    }
    m_form->setSubmitButton(m_submit);
    // The submit button and saveForm both reach saveSubject through this signal.
    connect(m_form, &Form::submitted, this, &SubjectsPage::saveSubject);
    connect(m_cancel, &QPushButton::clicked, this, &SubjectsPage::cancelEdit);

    m_table = new SimpleTable({QStringLiteral("Matière"), QStringLiteral("Coef."), QStringLiteral("Professeur"),
                               QStringLiteral("Ordre"), QStringLiteral("Actions")},
                              this);
    m_table->setObjectName(QStringLiteral("subjectsTable"));
    stack()->addWidget(m_table);
    // Gives the form its starting look before any state arrives: the button reads "Ajouter" and
    // the cancel button is hidden.
    showForm();
}

void SubjectsPage::showState(const actions::WindowState& state)
{
    std::vector<SelectField::Option> options;
    for (const actions::ClassRow& schoolClass : state.classes)
        options.emplace_back(qText(schoolClass.name), QString::number(schoolClass.id));
    // The first class is chosen only while no class is.
    if (m_classId.isEmpty() && !options.empty())
        m_classId = options.front().second.toString();
    // Comes after the default choice above, so that the select shows the same class as the filter.
    // The option values are class ids as text, the form in which m_classId is kept.
    m_class->setOptions(options, m_classId);
    // Disabling the button covers the click; saveSubject makes its own check of the closed year
    // before it sends anything.
    m_submit->setEnabled(!isYearClosed(state));
    m_closedNote->setVisible(isYearClosed(state));
    // Last, because the rows depend on the class settled above.
    showTable();
}

void SubjectsPage::showForm()
{
    m_binding->show();
    // The presence of the "id" member decides, not its value. The cancel button is of use only
    // while an existing subject is loaded.
    const bool editing = member(m_subject, "id") != nullptr;
    m_submit->setText(editing ? QStringLiteral("Modifier") : QStringLiteral("Ajouter"));
    m_cancel->setVisible(editing);
}

// Rebuilds all the rows from the host's state instead of taking them as a parameter, so a change
// of class, an edit or a cancel can redraw the table without a new window state.
void SubjectsPage::showTable()
{
    const actions::WindowState& state = host().state();
    const bool closed = isYearClosed(state);
    std::vector<std::vector<TableCell>> rows;
    for (const actions::SubjectRow& row : state.subjects) {
        // The row's numeric class id is turned into text for the comparison: 12 matches a chosen
        // "12". With no class chosen, every subject is skipped and the table gets no rows.
        if (m_classId.isEmpty() || QString::number(row.class_id) != m_classId)
            continue;
        // The Json form is what editSubject takes, and the edit button below keeps its own copy of
        // it.
        const Json subject = actions::toJson(row);
        const QString id = fieldText(subject, "id");
        QString teacher = fieldText(subject, "teacher");
        if (teacher.isEmpty())
            teacher = QStringLiteral("-");
        const QString order =
            isEmptyValue(member(subject, "sort_order")) ? QStringLiteral("0") : fieldText(subject, "sort_order");
        // Created without a parent and handed to the table inside its cell below.
        auto* actions = new QWidget;
        auto* layout = new QHBoxLayout(actions);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        // The edit button stays enabled in a closed year, since it only loads the form. The delete
        // button is the one disabled below.
        auto* edit = makeButton(QStringLiteral("Modifier"), ButtonKind::Plain, ButtonSize::Small,
                                QStringLiteral("editSubject_") + id, actions);
        edit->setToolTip(QStringLiteral("Charger cette matière dans le formulaire pour la modifier"));
        auto* remove = makeButton(QStringLiteral("Supprimer"), ButtonKind::Danger, ButtonSize::Small,
                                  QStringLiteral("deleteSubject_") + id, actions);
        remove->setEnabled(!closed);
        layout->addWidget(edit);
        layout->addWidget(remove);
        // The subject and its id are captured by value because both locals end with this turn of
        // the loop, long before a click.
        connect(edit, &QPushButton::clicked, this, [this, subject] { editSubject(subject); });
        connect(remove, &QPushButton::clicked, this, [this, id] { deleteSubject(id); });
        // The row of the subject the form is editing stays tinted until the save or the cancel.
        const bool edited = fieldText(m_subject, "id") == id;
        // The tint is set cell by cell, so all five cells of the row need the same flag. Their
        // order follows the headers given to m_table.
        rows.push_back({TableCell::strong(fieldText(subject, "name")).markedIf(edited),
                        TableCell::plain(fieldText(subject, "coefficient")).markedIf(edited),
                        TableCell::plain(teacher).markedIf(edited), TableCell::plain(order).markedIf(edited),
                        TableCell::of(actions).markedIf(edited)});
    }
    m_table->setRows(std::move(rows));
}

void SubjectsPage::saveSubject()
{
    // Checked before anything is read or sent, because a submit may also come from saveForm and
    // not just from the button.
    if (refuseInClosedYear(Change::Edit))
        return;
    Json body = m_binding->body();
    actions::ActionRequest request;
    // A class is needed only to create. An existing subject already has one, so it can be saved
    // whatever the select shows.
    if (!member(m_subject, "id") && m_classId.isEmpty()) {
        host().notifyFailure(QStringLiteral("Créez d'abord une classe."));
        return;
    }
    if (const Json* id = member(m_subject, "id")) {
        // The update carries no class_id, since editSubject does not copy it into m_subject.
        // Choosing another class during an edit therefore does not move the subject.
        request = {"/subjects/" + textOrEmpty(id), "PUT", std::move(body)};
    } else {
        // The class id goes back from text to a number for the request: "12" is sent as 12. The
        // form's members are then merged into the same object, beside class_id.
        Json classId = m_classId.isEmpty() ? Json("") : Json(m_classId.toLongLong());
        Json withClass{{"class_id", std::move(classId)}};
        withClass.update(body);
        request = {"/subjects", "POST", std::move(withClass)};
    }
    // The next subject's order follows the rows shown when the button was pressed.
    const int nextOrder = m_table->rowCount() + 1;
    // The form is emptied in the callback and not here, so what was typed stays in place until
    // then. After a modification this also leaves editing, as the new record has no "id".
    submitChange(std::move(request), QStringLiteral("Matière enregistrée."), [this, nextOrder] {
        m_subject = emptySubject(nextOrder);
        showForm();
    });
}

void SubjectsPage::editSubject(const Json& subject)
{
    // Copies just the members the form needs. A missing teacher or order is replaced by an empty
    // text or 0, so the inputs have a value to show.
    m_subject = Json{{"id", subject.value("id", Json())},
                     {"name", subject.value("name", Json(""))},
                     {"coefficient", subject.value("coefficient", Json())},
                     {"teacher", valueOr(member(subject, "teacher"), Json(""))},
                     {"sort_order", valueOr(member(subject, "sort_order"), Json(0))}};
    showForm();
    // Moves the tint to the row now being edited. When the call comes from a row's button, the
    // parameter refers to the copy held by that button's handler, so read it before the rows are
    // rebuilt, as is done above.
    showTable();
    beginEdit(m_formPanel, m_name->input());
}

void SubjectsPage::deleteSubject(const QString& id)
{
    // A second guard beside the disabled button, placed before the question so that a closed year
    // does not ask for a confirmation in vain.
    if (refuseInClosedYear(Change::Deletion))
        return;
    // The id may no longer be among the subjects of the state. The pointer is then null and the
    // question is asked with an empty name.
    const actions::SubjectRow* row = rowWithId(host().state().subjects, id);
    const QString name = row ? qText(row->name) : QString();
    confirmAndDelete(QStringLiteral("Supprimer cette matière ?"),
                     QStringLiteral("La matière « %1 » sera supprimée avec toutes ses notes.").arg(name),
                     "/subjects/" + id.toStdString(), QStringLiteral("Matière supprimée."));
}

void SubjectsPage::cancelEdit()
{
    // Dropping the "id" is what ends the edit. The form must be refreshed to show the empty
    // record, and the table to lose the tint.
    m_subject = emptySubject();
    showForm();
    showTable();
}

void SubjectsPage::saveForm()
{
    // Goes through the form instead of calling saveSubject, so this path and the submit button
    // share the same steps.
    m_form->submit();
}

}  // namespace kerovane::ui
