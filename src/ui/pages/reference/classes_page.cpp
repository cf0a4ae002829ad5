/*
 * Lists the school classes as folder cards and adds, changes or deletes them, with one form for
 * both adding and changing. The record m_class links the two halves: whether it has an "id"
 * decides between adding and changing, and that id marks the card being edited. editClass() and
 * cancelEdit() replace the record and then redraw form and cards. The cards are drawn from the
 * host's state, so text typed in the form doesn't alter them; saving and deleting send requests
 * instead.
 */
#include "ui/pages/reference/classes_page.h"

#include <QBoxLayout>
#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "common/values.h"
#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/frame/state_fields.h"
#include "ui/messages.h"
#include "ui/widgets/button.h"
#include "ui/widgets/field.h"
#include "ui/widgets/folder_icon.h"
#include "ui/widgets/form.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/record_binding.h"
#include "ui/widgets/responsive_grid.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// A blank record has no "id", which showForm() and saveClass() read as a class to add.
Json emptyClass()
{
    return Json{{"name", ""}, {"cycle", "CYCLE SECONDAIRE"}, {"sort_order", 0}};
}

}  // namespace

ClassesPage::ClassesPage(PageHost& host, QWidget* parent) : Page(host, parent), m_class(emptyClass())
{
    stack()->addWidget(new PageTitle(QStringLiteral("Classes"),
                                     QStringLiteral("Chaque classe est présentée comme un dossier. Les dossiers sont "
                                                    "triés par ordre de niveau puis par nom."),
                                     this));
    m_closedNote = makeDangerNote(messages::yearClosedNote(), this);
    stack()->addWidget(m_closedNote);

    auto* formPanel = new Panel(Panel::Direction::Horizontal, this);
    m_formPanel = formPanel;
    formPanel->setObjectName(QStringLiteral("classForm"));
    formPanel->box()->setSpacing(10);
    m_name = new TextField(QStringLiteral("Nom de la classe"), FieldType::Text, formPanel);
    m_name->setObjectName(QStringLiteral("className"));
    m_name->setRequired(true);
    m_cycle = new TextField(QStringLiteral("Cycle"), FieldType::Text, formPanel);
    m_cycle->setObjectName(QStringLiteral("classCycle"));
    m_order = new TextField(QStringLiteral("Ordre de classement"), FieldType::Number, formPanel);
    m_order->setObjectName(QStringLiteral("classOrder"));
    m_submit = makeButton(QStringLiteral("Ajouter"), ButtonKind::Primary, ButtonSize::Normal,
                          QStringLiteral("saveClass"), formPanel);
    m_cancel = makeButton(QStringLiteral("Annuler"), ButtonKind::Plain, ButtonSize::Normal,
                          QStringLiteral("cancelEdit"), formPanel);
    m_cancel->setToolTip(QStringLiteral("Abandonner la modification et vider le formulaire (Échap)"));
    formPanel->box()->addWidget(m_name, 3);
    formPanel->box()->addWidget(m_cycle, 3);
    formPanel->box()->addWidget(m_order, 2);
    formPanel->box()->addWidget(alignedWithInputs(m_submit));
    formPanel->box()->addWidget(alignedWithInputs(m_cancel));
    stack()->addWidget(formPanel);

    // The binding receives m_class once. Later edits replace the content of that same field, and
    // showForm() has the binding show it again.
    m_binding = new RecordBinding(m_class, this);
    m_binding->bind("name", m_name);
    m_binding->bind("cycle", m_cycle);
    m_binding->bind("sort_order", m_order);
    connect(m_cancel, &QPushButton::clicked, this, &ClassesPage::cancelEdit);
    m_form = makeForm();
    for (TextField* field : {m_name, m_cycle, m_order})
        m_form->addField(field);
    m_form->setSubmitButton(m_submit);
    connect(m_form, &Form::submitted, this, &ClassesPage::saveClass);

    auto* searchPanel = new Panel(Panel::Direction::Vertical, this);
    searchPanel->setObjectName(QStringLiteral("searchPanel"));
    m_search = new TextField(QStringLiteral("Recherche instantanée par classe"), FieldType::Text, searchPanel);
    m_search->setObjectName(QStringLiteral("classSearch"));
    m_search->setPlaceholder(QStringLiteral("TERMINALE, 6ème..."));
    // Each change of the search text rebuilds the cards from the state already at hand, with no
    // request sent.
    connect(m_search, &TextField::changed, this, &ClassesPage::showFolders);
    searchPanel->box()->addWidget(m_search);
    stack()->addWidget(searchPanel);

    m_folders = new CardGrid(300, this);
    m_folders->setObjectName(QStringLiteral("folders"));
    stack()->addWidget(m_folders);
    // Comes last because it uses the binding and both buttons. The record is still blank, so the
    // form opens with "Ajouter" and without "Annuler".
    showForm();
}

// Keeps the classes whose name or cycle contains the search text, whatever its case, and returns
// them sorted. An empty search keeps them all.
Json ClassesPage::visibleClasses(const Json& classes, const QString& search)
{
    const QString needle = search.toLower();
    // Pointers spare copying whole records during the sort; they point into the caller's list,
    // which outlives this call.
    std::vector<const Json*> kept;
    for (const Json& schoolClass : classes) {
        if (needle.isEmpty() || fieldText(schoolClass, "name").toLower().contains(needle) ||
            fieldText(schoolClass, "cycle").toLower().contains(needle))
            kept.push_back(&schoolClass);
    }
    // The interface speaks French: its collation orders the names (é with e).
    QCollator collator{QLocale(QLocale::French)};
    // Order first, then name: "6ème B" (1), "6ème A" (1) and "CP" (0) come out as CP, 6ème A, 6ème
    // B. The stable sort leaves classes with the same order and name as they came, so their cards
    // don't swap places between redraws.
    std::stable_sort(kept.begin(), kept.end(), [&collator](const Json* a, const Json* b) {
        // 0 is the fallback for the order, the same value a blank form starts with.
        const double orderA = toNumber(member(*a, "sort_order"), 0.0);
        const double orderB = toNumber(member(*b, "sort_order"), 0.0);
        if (orderA != orderB)
            return orderA < orderB;
        return collator.compare(fieldText(*a, "name"), fieldText(*b, "name")) < 0;
    });
    Json result = Json::array();
    for (const Json* schoolClass : kept)
        result.push_back(*schoolClass);
    return result;
}

// A closed year disables saving here and the delete buttons in showFolders(). "Modifier" on a card
// stays enabled, so a class can still be loaded into the form and read.
void ClassesPage::showState(const actions::WindowState& state)
{
    const bool closed = isYearClosed(state);
    m_closedNote->setVisible(closed);
    m_submit->setEnabled(!closed);
    showFolders();
}

// Must follow any replacement of m_class, as the fields, the button's text and the visibility of
// "Annuler" all come from it.
void ClassesPage::showForm()
{
    const bool editing = member(m_class, "id") != nullptr;
    m_binding->show();
    m_submit->setText(editing ? QStringLiteral("Modifier") : QStringLiteral("Ajouter"));
    m_cancel->setVisible(editing);
}

void ClassesPage::showFolders()
{
    const actions::WindowState& state = host().state();
    const bool closed = isYearClosed(state);
    std::vector<QWidget*> cards;
    // visibleClasses() returns copies, which matters here: the list made by toJsonList() is a
    // temporary that may be gone before the first turn of the loop.
    for (const Json& schoolClass : visibleClasses(actions::toJsonList(state.classes), m_search->text())) {
        const QString id = fieldText(schoolClass, "id");
        const QString name = fieldText(schoolClass, "name");
        QString cycle = fieldText(schoolClass, "cycle");
        if (cycle.isEmpty())
            cycle = QStringLiteral("Cycle");

        auto* card = new Panel(Panel::Direction::Vertical);
        // The folder whose class the form is editing stands out until the save or the cancel.
        card->setProperty("editing", fieldText(m_class, "id") == id);
        card->setObjectName(QStringLiteral("folder_") + id);
        card->box()->setSpacing(8);
        card->box()->addWidget(new FolderIcon(36, card));
        auto* title = makeLabel(name, "folderName", card);
        title->setObjectName(QStringLiteral("folderName"));
        card->box()->addWidget(title);
        // Pupils are counted from the enrolments in the state, giving for example "CYCLE
        // SECONDAIRE • 28 élève(s)". The id has to be an integer: get() throws on another type.
        auto* line = makeLabel(QStringLiteral("%1 • %2 élève(s)")
                                   .arg(cycle)
                                   .arg(state.enrollmentsOfClass(schoolClass["id"].get<std::int64_t>()).size()),
                               "text", card);
        line->setObjectName(QStringLiteral("folderLine"));
        card->box()->addWidget(line);
        card->box()->addWidget(makeLabel(QStringLiteral("Dossier : ") + name, "small", card));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        auto* edit = makeButton(QStringLiteral("Modifier"), ButtonKind::Plain, ButtonSize::Small,
                                QStringLiteral("editClass"), card);
        edit->setToolTip(QStringLiteral("Charger cette classe dans le formulaire pour la modifier"));
        auto* remove = makeButton(QStringLiteral("Supprimer"), ButtonKind::Danger, ButtonSize::Small,
                                  QStringLiteral("deleteClass"), card);
        remove->setEnabled(!closed);
        buttons->addWidget(edit);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        card->box()->addLayout(buttons);
        // The record and the id are captured by value, since the loop's variables no longer exist
        // when a button is clicked.
        connect(edit, &QPushButton::clicked, this, [this, schoolClass] { editClass(schoolClass); });
        connect(remove, &QPushButton::clicked, this, [this, id] { deleteClass(id); });
        cards.push_back(card);
    }
    m_folders->setCards(cards);
}

// A record with id 12 is sent as PUT to /classes/12, one without an id as POST to /classes. The
// closed year is tested here too, so the rule doesn't rest on the disabled button alone.
void ClassesPage::saveClass()
{
    if (refuseInClosedYear(Change::Edit))
        return;
    const Json body = m_binding->body();
    // The id comes from the record, as no field of the form shows it.
    const Json* id = member(m_class, "id");
    actions::ActionRequest request = id ? actions::ActionRequest{"/classes/" + textOrEmpty(id), "PUT", body}
                                        : actions::ActionRequest{"/classes", "POST", body};
    // cancelEdit() is handed over as the follow-up to the change: it empties the form and takes
    // the mark off the edited card.
    submitChange(std::move(request), QStringLiteral("Classe enregistrée."), [this] { cancelEdit(); });
}

// Takes over only the id and the three fields of the form, with the defaults of a blank record for
// what is absent.
void ClassesPage::editClass(const Json& schoolClass)
{
    m_class = Json{{"id", schoolClass.value("id", Json())},
                   {"name", valueOr(member(schoolClass, "name"), Json(""))},
                   {"cycle", valueOr(member(schoolClass, "cycle"), Json("CYCLE SECONDAIRE"))},
                   {"sort_order", valueOr(member(schoolClass, "sort_order"), Json(0))}};
    // Both calls read m_class, so they come after the assignment: the first fills the form, the
    // second moves the mark to this class's card.
    showForm();
    showFolders();
    beginEdit(m_formPanel, m_name->input());
}

void ClassesPage::deleteClass(const QString& id)
{
    if (refuseInClosedYear(Change::Deletion))
        return;
    // The button knows only the id; the name is looked up in the current state at the time of the
    // click. If the class is no longer there, the question is asked with an empty name.
    const actions::ClassRow* row = rowWithId(host().state().classes, id);
    const QString name = row ? qText(row->name) : QString();
    confirmAndDelete(QStringLiteral("Supprimer cette classe ?"),
                     QStringLiteral("La classe « %1 » sera supprimée avec ses matières, ses inscriptions, ses notes et "
                                    "ses fiches de conduite. Les élèves restent enregistrés.")
                         .arg(name),
                     "/classes/" + id.toStdString(), QStringLiteral("Classe supprimée."));
}

// Serves the "Annuler" button as well as the end of a save. With the id gone, the next submit adds
// a class instead of changing the last one.
void ClassesPage::cancelEdit()
{
    m_class = emptyClass();
    showForm();
    showFolders();
}

// Goes through the form, whose submitted signal leads to saveClass(), instead of calling it
// directly.
void ClassesPage::saveForm()
{
    m_form->submit();
}

void ClassesPage::focusSearch()
{
    m_search->input()->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing starts a new search at once.
    m_search->input()->selectAll();
}

}  // namespace kerovane::ui
