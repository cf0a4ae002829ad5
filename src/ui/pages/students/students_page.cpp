/*
 * Runs the pupils page: a form that creates or edits one pupil, the spreadsheet panel and the
 * searchable list of cards. The form's record is m_student, and whether it holds an "id" decides
 * between creating and editing. showState refreshes the choices and the list without replacing
 * that record, so what is being typed survives a refresh. Changes go out as requests through the
 * host, and a photo is fetched separately after an edit has begun, which can make a save wait.
 */
#include "ui/pages/students/students_page.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "actions/sheet_export.h"
#include "actions/student_import.h"
#include "common/values.h"
#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/frame/state_fields.h"
#include "ui/messages.h"
#include "ui/pages/students/import_dialog.h"
#include "ui/pages/students/student_list_model.h"
#include "ui/pages/students/student_list_view.h"
#include "ui/pages/students/student_sheets_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/form.h"
#include "ui/widgets/image_picker.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/record_binding.h"
#include "ui/widgets/responsive_grid.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// 4 cm at 96 dots per inch.
constexpr int kPhotoPreview = 151;

// The keys a blank record starts with. "class_id" is added by emptyStudent, and "id" is left out
// on purpose: its absence marks a new pupil.
const char* const kStudentFields[] = {"matricule",   "last_name", "first_name", "gender", "birth_date",
                                      "birth_place", "address",   "guardian",   "phone",  "photo"};

}  // namespace

StudentsPage::StudentsPage(PageHost& host, QWidget* parent) : Page(host, parent)
{
    stack()->addWidget(
        new PageTitle(QStringLiteral("Inscription des élèves"),
                      QStringLiteral("Ajoutez les élèves et une photo d’identité carrée. La photo peut "
                                     "être affichée ou masquée dans le bulletin depuis Personnalisation."),
                      this));
    m_closedNote = makeDangerNote(messages::yearClosedNote(), this);
    stack()->addWidget(m_closedNote);

    auto* panel = new Panel(Panel::Direction::Vertical, this);
    m_formPanel = panel;
    panel->setObjectName(QStringLiteral("studentForm"));
    // The grid, the form and the binding must exist before the first addField call, which uses all
    // three.
    m_grid = new ResponsiveGrid(3, panel);
    m_form = makeForm();
    // The binding is given m_student once, so later records are assigned into that same member and
    // then shown with showForm.
    m_binding = new RecordBinding(m_student, this);
    m_matricule = addField(QStringLiteral("Matricule / N°"), "matricule");
    addField(QStringLiteral("Nom"), "last_name")->setRequired(true);
    addField(QStringLiteral("Prénom"), "first_name")->setRequired(true);
    m_gender = new SelectField(QStringLiteral("Sexe"), m_grid);
    m_gender->setObjectName(QStringLiteral("field_gender"));
    m_gender->setOptions({{QStringLiteral("-"), QString()},
                          {QStringLiteral("M"), QStringLiteral("M")},
                          {QStringLiteral("F"), QStringLiteral("F")}});
    m_binding->bind("gender", m_gender);
    m_grid->addWidget(m_gender);
    addField(QStringLiteral("Date de naissance"), "birth_date", FieldType::Date);
    addField(QStringLiteral("Lieu de naissance"), "birth_place");
    addField(QStringLiteral("Adresse"), "address");
    addField(QStringLiteral("Parent / Tuteur"), "guardian");
    addField(QStringLiteral("Téléphone"), "phone");
    m_class = new SelectField(QStringLiteral("Classe d’inscription"), m_grid);
    m_class->setObjectName(QStringLiteral("field_class_id"));
    // The entries are the classes of the state shown: the id chosen is one of them.
    m_binding->bind("class_id", m_class, RecordBinding::Choice::Integer);
    m_grid->addWidget(m_class);
    m_photo = new ImagePicker(QStringLiteral("Photo d’identité carrée 4cm x 4cm (facultatif)"),
                              images::PictureUse::Photo, QSize(kPhotoPreview, kPhotoPreview), PhotoCache::Fit::Cover,
                              host.dialogs(), host.photoCache(), m_grid);
    m_photo->setObjectName(QStringLiteral("field_photo"));
    m_binding->bind("photo", m_photo);
    m_grid->addWidget(m_photo, true);
    panel->box()->addWidget(m_grid);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_submit = makeButton(QStringLiteral("Inscrire l’élève"), ButtonKind::Primary, ButtonSize::Normal,
                          QStringLiteral("saveStudent"), panel);
    m_cancel = makeButton(QStringLiteral("Annuler"), ButtonKind::Plain, ButtonSize::Normal,
                          QStringLiteral("cancelEdit"), panel);
    m_cancel->setToolTip(QStringLiteral("Abandonner la modification et vider le formulaire (Échap)"));
    buttons->addWidget(m_submit, 1);
    buttons->addWidget(m_cancel);
    panel->box()->addSpacing(6);
    panel->box()->addLayout(buttons);
    m_form->setSubmitButton(m_submit);
    // The submit button and saveForm both go through the form, so saveStudent is reached by one
    // path, after the form has announced the submission.
    connect(m_form, &Form::submitted, this, &StudentsPage::saveStudent);
    connect(m_cancel, &QPushButton::clicked, this, &StudentsPage::cancelEdit);
    stack()->addWidget(panel);

    m_sheets = new StudentSheetsPanel(this);
    connect(m_sheets, &StudentSheetsPanel::importRequested, this, &StudentsPage::importList);
    connect(m_sheets, &StudentSheetsPanel::exportListRequested, this, &StudentsPage::exportClassList);
    connect(m_sheets, &StudentSheetsPanel::exportGradesRequested, this, &StudentsPage::exportGradeSheet);
    stack()->addWidget(m_sheets);

    auto* listPanel = new Panel(Panel::Direction::Vertical, this);
    listPanel->setObjectName(QStringLiteral("studentListPanel"));
    listPanel->box()->addWidget(makeLabel(QStringLiteral("Liste des élèves"), "heading", listPanel));
    // Hundreds of pupils: found by typing rather than by scrolling.
    m_search = new TextField(QStringLiteral("Rechercher un élève"), FieldType::Text, listPanel);
    m_search->setObjectName(QStringLiteral("studentSearch"));
    m_search->setPlaceholder(QStringLiteral("Nom, prénoms ou matricule..."));
    listPanel->box()->addWidget(m_search);
    // The model comes before the view, which takes it by reference. Typing in the search field
    // goes straight to setFilter without passing through the page.
    m_model = new StudentListModel(this);
    connect(m_search, &TextField::changed, m_model, &StudentListModel::setFilter);
    m_list = new StudentListView(*m_model, host.studentPhotos(), listPanel);
    listPanel->box()->addWidget(m_list);
    stack()->addWidget(listPanel);
    StudentCardDelegate* cards = m_list->cardDelegate();
    connect(cards, &StudentCardDelegate::editClicked, this, &StudentsPage::editStudent);
    connect(cards, &StudentCardDelegate::deleteClicked, this, &StudentsPage::deleteStudent);
    connect(cards, &StudentCardDelegate::classChosen, this, &StudentsPage::enrollStudent);

    // Done last: showForm needs the binding, both buttons and every bound field in place.
    m_student = emptyStudent();
    showForm();
}

TextField* StudentsPage::addField(const QString& caption, const char* key, FieldType type)
{
    // The key serves twice: "phone" names the widget "field_phone" and is the entry of m_student
    // the field is bound to.
    auto* field = new TextField(caption, type, m_grid);
    field->setObjectName(QStringLiteral("field_") + QLatin1String(key));
    m_binding->bind(key, field);
    m_grid->addWidget(field);
    m_form->addField(field);
    return field;
}

Json StudentsPage::firstClassId() const
{
    const std::vector<actions::ClassRow>& classes = host().state().classes;
    // An empty text, not null, stands for "no class yet"; showState looks for it and puts in the
    // first class once there is one.
    return classes.empty() ? Json("") : Json(classes.front().id);
}

Json StudentsPage::emptyStudent() const
{
    Json student = Json::object();
    for (const char* key : kStudentFields)
        student[key] = "";
    student["class_id"] = firstClassId();
    return student;
}

void StudentsPage::showState(const actions::WindowState& state)
{
    std::vector<SelectField::Option> options;
    std::vector<std::pair<QString, QString>> classes;
    // Ids are turned into text here because the selects and the card delegate deal in text; class
    // 3 becomes "3".
    for (const actions::ClassRow& schoolClass : state.classes) {
        options.emplace_back(qText(schoolClass.name), QString::number(schoolClass.id));
        classes.emplace_back(qText(schoolClass.name), QString::number(schoolClass.id));
    }
    // A class becomes the form's class only when none was held yet.
    if (isEmptyValue(member(m_student, "class_id")))
        m_student["class_id"] = firstClassId();
    // The held id goes along with the new options so that the form's class stays selected.
    m_class->setOptions(options, fieldText(m_student, "class_id"));

    const bool closed = isYearClosed(state);
    // saveStudent checks the closed year again, so the rule does not rest on this button alone.
    m_submit->setEnabled(!closed);
    m_closedNote->setVisible(closed);
    m_sheets->setClasses(classes);
    m_sheets->setYearClosed(closed);
    // The list is moved from here, so the sheets panel has to receive its copy first.
    m_list->cardDelegate()->setClasses(std::move(classes));
    m_list->setYearClosed(closed);
    // The shared pointer is passed rather than `state`, because the model's rows point into the
    // state and must keep it alive after this call.
    m_model->setState(host().sharedState());
}

void StudentsPage::setLayoutMode(LayoutMode mode)
{
    m_grid->setColumns(gridColumns(mode, 3));
    m_sheets->setLayoutMode(mode);
    m_list->setWindowLayout(mode);
}

void StudentsPage::showForm()
{
    // Call this after every replacement of m_student: it fills the fields and sets the button's
    // caption and the visibility of Cancel to match the record.
    m_binding->show();
    const bool editing = member(m_student, "id") != nullptr;
    m_submit->setText(editing ? QStringLiteral("Modifier l’élève") : QStringLiteral("Inscrire l’élève"));
    m_cancel->setVisible(editing);
}

void StudentsPage::saveStudent()
{
    if (refuseInClosedYear(Change::Edit))
        return;
    // The save sends the photo with the other fields: while the edited
    // pupil's photo is on its way, the save waits for it.
    if (!member(m_student, "photo")) {
        // A missing "photo" and an empty one differ: "" means no photo and is saved at once, while
        // a missing key means the answer is still to come. fetchPhotoOf calls saveStudent again
        // when it arrives.
        m_saveWhenPhotoComes = true;
        return;
    }
    // A record with id 12 is sent as PUT to /students/12, one without an id as POST to /students.
    const Json* id = member(m_student, "id");
    actions::ActionRequest request = id ? actions::ActionRequest{"/students/" + textOrEmpty(id), "PUT", m_student}
                                        : actions::ActionRequest{"/students", "POST", m_student};
    // The callback goes back to a blank form, so the next save creates a pupil instead of changing
    // this one again.
    submitChange(std::move(request), QStringLiteral("Élève enregistré."), [this] { cancelEdit(); });
}

void StudentsPage::editStudent(const QString& id)
{
    const actions::WindowState& state = host().state();
    // The id comes from a card as text. If the pupil is not in the current state, the form keeps
    // what it held.
    const actions::StudentRow* student = state.student(id.toLongLong());
    if (!student)
        return;
    m_student = actions::toJson(*student);
    const actions::WindowState::Positions& enrolled = state.enrollmentsOfStudent(student->id);
    // The form has room for one class, so a pupil enrolled in several shows the first enrolment;
    // one enrolled nowhere is offered the first class of the state.
    m_student["class_id"] = enrolled.empty() ? firstClassId() : Json(state.enrollments[enrolled.front()].class_id);
    // A save still waiting belonged to the pupil edited before. Left set, it would save this one
    // as soon as the photo came, without the user asking.
    m_saveWhenPhotoComes = false;
    // With a photo, "photo" stays out of m_student until the answer comes, which is what makes
    // saveStudent wait. Without one, the empty text lets a save go at once.
    if (student->hasPhoto)
        fetchPhotoOf(student->id);
    else
        m_student["photo"] = "";
    showForm();
    m_model->setEditingId(id);
    beginEdit(m_formPanel, m_matricule->input());
}

void StudentsPage::fetchPhotoOf(std::int64_t studentId)
{
    // The answer comes later, when the form may hold someone else, so the id is captured and
    // checked. If pupil 5 is opened and then pupil 7, the answer for 5 is dropped and cannot put
    // its photo on 7.
    host().backend().send(
        {"/students/" + std::to_string(studentId) + "/photo", "GET", Json()}, this,
        [this, studentId](Json answer) {
            if (!isEditing(studentId))
                return;
            const Json* photo = member(answer, "photo");
            // An answer without a text photo counts as no photo, so the key is present from here
            // on and saves no longer wait.
            m_student["photo"] = photo && photo->is_string() ? *photo : Json("");
            m_photo->setValue(m_student["photo"]);
            // The flag is cleared before saving, so one click on save leads to one save. The photo
            // is already in m_student, so this call does not wait again.
            if (std::exchange(m_saveWhenPhotoComes, false))
                saveStudent();
        },
        [this, studentId](const QString& error) {
            if (!isEditing(studentId))
                return;
            // Without its photo the form could only erase it: the edit stops
            // and what was typed is not sent.
            m_saveWhenPhotoComes = false;
            showFailure(error);
            cancelEdit();
        });
}

bool StudentsPage::isEditing(std::int64_t studentId) const
{
    const Json* id = member(m_student, "id");
    // A new pupil has no id and so matches nobody; the type is checked before get, which would
    // throw on a text.
    return id && id->is_number_integer() && id->get<std::int64_t>() == studentId;
}

void StudentsPage::enrollStudent(const QString& studentId, const QString& classId)
{
    // An empty class is dropped first, so choosing nothing brings up no closed-year refusal.
    if (classId.isEmpty() || refuseInClosedYear(Change::Edit))
        return;
    // The card hands over both ids as text, while the request carries them as numbers.
    const Json body{{"student_id", studentId.toLongLong()}, {"class_id", classId.toLongLong()}};
    submitChange({"/enrollments", "POST", body}, QStringLiteral("Élève ajouté à la classe."));
}

void StudentsPage::deleteStudent(const QString& id)
{
    if (refuseInClosedYear(Change::Deletion))
        return;
    const actions::StudentRow* student = host().state().student(id.toLongLong());
    // The name only words the question; the id alone decides what is deleted. If the pupil is not
    // in the state, the name is empty.
    const QString name = student ? StudentListModel::displayName(*student) : QString();
    confirmAndDelete(QStringLiteral("Supprimer cet élève ?"),
                     QStringLiteral("L’élève « %1 » sera supprimé avec ses inscriptions, ses notes et ses fiches de "
                                    "conduite.")
                         .arg(name),
                     "/students/" + id.toStdString(), QStringLiteral("Élève supprimé."));
}

void StudentsPage::importList()
{
    if (refuseInClosedYear(Change::Edit))
        return;
    // Closing the file chooser without a choice gives no value, and nothing further happens.
    const auto file = host().dialogs().chooseFile(this, FileKind::Spreadsheet);
    if (!file)
        return;
    std::vector<ImportDialog::ClassOption> classes;
    for (const actions::ClassRow& schoolClass : host().state().classes)
        classes.emplace_back(qText(schoolClass.name), schoolClass.id);
    const QString classId = m_sheets->classId();
    // The class chosen in the sheets panel is passed on as a number, or null when there are no
    // classes.
    auto* dialog = new ImportDialog(host().backend(), *file, std::move(classes),
                                    classId.isEmpty() ? Json(nullptr) : Json(classId.toLongLong()), this);
    // The dialog frees itself after closing, and open() returns at once, so nothing here may count
    // on an outcome. The accepted handler runs while the dialog still exists and can read its
    // result.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        host().notify(QString::fromStdString(actions::importSummary(dialog->result())));
        // The pupils are not added to the list here; it takes in new pupils through showState.
        host().load();
    });
    dialog->open();
}

void StudentsPage::exportClassList()
{
    const QString classId = m_sheets->classId();
    if (classId.isEmpty())
        return;
    // The proposed name ends in .xlsx, but the chooser accepts csv too. The path finally chosen
    // goes into the request as "file".
    const std::string name = actions::classListFileName(m_sheets->className().toStdString(), ".xlsx");
    const auto path = host().dialogs().chooseSavePath(this, QString::fromStdString(name),
                                                      {QStringLiteral("xlsx"), QStringLiteral("csv")});
    if (!path)
        return;
    writeSheet("/students/export", {{"class_id", classId.toLongLong()}, {"file", path->toStdString()}},
               QStringLiteral("Liste des élèves exportée"));
}

void StudentsPage::exportGradeSheet()
{
    const QString classId = m_sheets->classId();
    if (classId.isEmpty())
        return;
    // Read once, so the period in the proposed file name is the same one the request asks for.
    const std::string period = m_sheets->period().toStdString();
    const std::string name = actions::gradeSheetFileName(m_sheets->className().toStdString(), period);
    const auto path = host().dialogs().chooseSavePath(this, QString::fromStdString(name), {QStringLiteral("xlsx")});
    if (!path)
        return;
    writeSheet("/grades/export",
               {{"class_id", classId.toLongLong()}, {"period", period}, {"file", path->toStdString()}},
               QStringLiteral("Relevé de notes exporté"));
}

void StudentsPage::writeSheet(const std::string& path, Json body, const QString& done)
{
    // Written on the database's thread: a big class never holds up the window.
    host().backend().send(
        {path, "POST", std::move(body)}, this,
        [this, done](Json written) {
            // Passing all three texts to one arg call fills them in a single pass, so a "%3"
            // inside a file name stays as it is. The result reads like "Relevé de notes exporté :
            // notes.xlsx (28 élève(s)).".
            host().notify(QStringLiteral("%1 : %2 (%3 élève(s)).")
                              .arg(done, fieldText(written, "file"), fieldText(written, "pupils")));
        },
        [this](const QString& error) { showFailure(error); });
}

void StudentsPage::cancelEdit()
{
    // Putting in a record without an id ends the edit. A photo answer that comes later fails
    // isEditing and is ignored, and a save that was waiting for it is forgotten when the next edit
    // begins.
    m_student = emptyStudent();
    showForm();
    // An empty id matches no row, so the mark leaves the card.
    m_model->setEditingId(QString());
}

void StudentsPage::saveForm()
{
    m_form->submit();
}

void StudentsPage::focusSearch()
{
    m_search->input()->setFocus(Qt::ShortcutFocusReason);
    // The old search text is selected so that typing replaces it.
    m_search->input()->selectAll();
}

}  // namespace kerovane::ui
