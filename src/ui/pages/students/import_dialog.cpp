/*
 * Takes pupils from a spreadsheet file to the database in two rounds of the same request. The
 * constructor builds the widgets and asks the backend to read the file; the rows that come back
 * stay in m_rows and go out again with each check and with the import. A check is a dry run,
 * started once the rows arrive and again whenever one of the two choices changes, and its answer
 * fills the preview and decides whether "Importer" is enabled. The import sends the same body
 * without the dry run, and its success closes the dialog with the answer kept for result().
 */
#include "ui/pages/students/import_dialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <initializer_list>

#include "actions/student_import.h"
#include "common/values.h"
#include "ui/backend.h"
#include "ui/frame/state_fields.h"
#include "ui/widgets/button.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/select_field.h"

namespace kerovane::ui {

namespace {

struct PreviewColumn {
    const char* key;
    const char* caption;
};

// The order here is the order on screen. Two fixed columns, line and action, come first, so entry
// c lands in table column 2 + c: "phone", entry 8, is column 10. The table's width and headers are
// derived from this array, so an entry added here needs no other change in the dialog.
const PreviewColumn kPreviewColumns[] = {
    {"matricule", "Matricule"}, {"last_name", "Nom"},
    {"first_name", "Prénoms"},  {"gender", "Sexe"},
    {"birth_date", "Né(e) le"}, {"birth_place", "Lieu de naissance"},
    {"address", "Adresse"},     {"guardian", "Parent / Tuteur"},
    {"phone", "Téléphone"},
};

QString actionCaption(const std::string& action)
{
    if (action == "create")
        return QStringLiteral("Nouvel élève");
    if (action == "update")
        return QStringLiteral("Mis à jour");
    if (action == "unchanged")
        return QStringLiteral("Déjà à jour");
    if (action == "skip")
        return QStringLiteral("Laissé tel quel");
    // Any other action, an empty one included, reads as refused.
    return QStringLiteral("Refusé");
}

// A date as the pupils page shows it.
QString shownValue(const std::string& key, const QString& value)
{
    // "2012-03-09" becomes "09/03/2012". A birth date of another length, or without the dash after
    // the year, is shown as received.
    if (key == "birth_date" && value.size() == 10 && value[4] == u'-')
        return value.mid(8, 2) + u'/' + value.mid(5, 2) + u'/' + value.left(4);
    // Works on a copy, since replace() changes its string in place. A value of several lines is
    // joined with slashes to fit one table cell.
    return QString(value).replace(u'\n', QStringLiteral(" / "));
}

}  // namespace

ImportDialog::ImportDialog(Backend& backend, const QString& file, std::vector<ClassOption> classes, const Json& classId,
                           QWidget* parent)
    : QDialog(parent), m_backend(backend), m_file(file), m_classes(std::move(classes))
{
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(QStringLiteral("Importer une liste d’élèves"));
    setModal(true);
    resize(980, 620);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(makeLabel(QStringLiteral("Importer une liste d’élèves"), "heading", this));
    auto* fileLine = makeLabel(QStringLiteral("Fichier : %1").arg(QFileInfo(file).fileName()), "muted", this);
    fileLine->setObjectName(QStringLiteral("importFile"));
    fileLine->setToolTip(file);
    layout->addWidget(fileLine);

    auto* choices = new QHBoxLayout;
    m_class = new SelectField(QStringLiteral("Inscrire les élèves en"), this);
    m_class->setObjectName(QStringLiteral("importClass"));
    // The empty id stands for no class; requestBody() turns it into a null class_id.
    std::vector<SelectField::Option> options = {{QStringLiteral("Aucune classe (ne pas inscrire)"), QString()}};
    for (const auto& [name, id] : m_classes)
        options.emplace_back(name, QString::fromStdString(id.is_string() ? id.get<std::string>() : id.dump()));
    // The starting class goes through the same conversion to text as the options, otherwise it
    // would match none of them. A JSON number 12 becomes "12" through dump(); a JSON string is
    // taken with get(), because dump() would put quotes around it.
    m_class->setOptions(options, isEmptyValue(&classId)
                                     ? QVariant(QString())
                                     : QVariant(QString::fromStdString(classId.is_string() ? classId.get<std::string>()
                                                                                           : classId.dump())));
    m_existing = new SelectField(QStringLiteral("Élèves déjà enregistrés (même matricule)"), this);
    m_existing->setObjectName(QStringLiteral("importExisting"));
    m_existing->setOptions({{QStringLiteral("Les laisser tels quels"), QStringLiteral("skip")},
                            {QStringLiteral("Les mettre à jour avec le fichier"), QStringLiteral("update")}},
                           QStringLiteral("skip"));
    choices->addWidget(m_class, 1);
    choices->addWidget(m_existing, 1);
    layout->addLayout(choices);
    // A choice changed before the file has been read sends nothing, as check() returns while
    // m_rows is null. The first check then picks up the choices as they stand when the rows
    // arrive.
    connect(m_class, &SelectField::changed, this, &ImportDialog::check);
    connect(m_existing, &SelectField::changed, this, &ImportDialog::check);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("importStatus"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setProperty("role", "strong");
    layout->addWidget(m_status);
    m_alert = new QLabel(this);
    m_alert->setObjectName(QStringLiteral("importAlert"));
    m_alert->setProperty("note", QStringLiteral("danger"));
    m_alert->setWordWrap(true);
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->hide();
    layout->addWidget(m_alert);
    m_columns = makeLabel(QString(), "muted", this);
    m_columns->setObjectName(QStringLiteral("importColumns"));
    m_columns->setWordWrap(true);
    // Headers copied from the file appear in this label. As plain text, one that looks like markup
    // is shown as typed instead of being rendered.
    m_columns->setTextFormat(Qt::PlainText);
    layout->addWidget(m_columns);

    auto* previewHeading =
        makeLabel(QStringLiteral("Aperçu des premières lignes, telles qu’elles seront enregistrées"), "strong", this);
    layout->addWidget(previewHeading);
    m_preview = new QTableWidget(0, 2 + static_cast<int>(std::size(kPreviewColumns)), this);
    m_preview->setObjectName(QStringLiteral("importPreview"));
    m_preview->setAccessibleName(previewHeading->text());
    QStringList headers = {QStringLiteral("Ligne"), QStringLiteral("Action")};
    for (const PreviewColumn& column : kPreviewColumns)
        headers << QString::fromUtf8(column.caption);
    m_preview->setHorizontalHeaderLabels(headers);
    m_preview->verticalHeader()->hide();
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_preview, 3);

    m_problemsHeading = makeLabel(QStringLiteral("Problèmes à corriger dans le fichier"), "strong", this);
    layout->addWidget(m_problemsHeading);
    m_problems = new QListWidget(this);
    m_problems->setObjectName(QStringLiteral("importProblems"));
    m_problems->setAccessibleName(m_problemsHeading->text());
    m_problems->setWordWrap(true);
    layout->addWidget(m_problems, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = makeButton(QStringLiteral("Annuler"), ButtonKind::Plain, ButtonSize::Normal,
                          QStringLiteral("importCancel"), this);
    m_import = makeButton(QStringLiteral("Importer"), ButtonKind::Primary, ButtonSize::Normal,
                          QStringLiteral("importConfirm"), this);
    // Enter means "Importer", as the button's colour says; a focused
    // "Annuler" still takes Enter for itself.
    m_import->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_import);
    layout->addLayout(buttons);
    // reject() is virtual, so this connection reaches the override below and its test of
    // m_importing.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_import, &QPushButton::clicked, this, &ImportDialog::runImport);

    // Sent last, when every widget the two callbacks touch exists. "Importer" is disabled from
    // here until a check comes back without problems.
    setBusy(QStringLiteral("Lecture du fichier…"));
    m_problemsHeading->hide();
    m_problems->hide();
    m_backend.send(
        {"/sheets/read", "POST", Json{{"file", m_file.toStdString()}}}, this,
        [this](Json sheet) {
            // Filling m_rows is what lets check() and runImport() get past their first test. After
            // a failed read it stays null, so changing a choice starts nothing and the user can
            // only leave the dialog.
            m_rows = std::move(sheet["rows"]);
            check();
        },
        [this](const QString& message) { showFailure(message); });
}

// Builds the body of both the check and the import, so that what is stored follows the same rows
// and choices as what was checked; only dry_run differs. The class id returns from text to a
// number here: "12" is sent as 12, and the empty id as null.
Json ImportDialog::requestBody(bool dryRun) const
{
    Json body{{"rows", m_rows}, {"existing", m_existing->value().toString().toStdString()}, {"dry_run", dryRun}};
    const QString classId = m_class->value().toString();
    body["class_id"] = classId.isEmpty() ? Json(nullptr) : Json(classId.toLongLong());
    return body;
}

// Only disables the button. Enabling it again is left to showCheck(), so no request can end with
// "Importer" available unless a check was clean.
void ImportDialog::setBusy(const QString& status)
{
    setStatus(status, false);
    m_import->setEnabled(false);
}

void ImportDialog::setStatus(const QString& text, bool danger)
{
    // Two labels rather than one restyled: the style sheet sizes each once.
    m_status->setText(danger ? QString() : text);
    m_status->setVisible(!danger);
    m_alert->setText(danger ? text : QString());
    m_alert->setVisible(danger);
}

void ImportDialog::check()
{
    if (m_rows.is_null())
        return;
    setBusy(QStringLiteral("Vérification des lignes…"));
    // Numbers each check so that a late answer is dropped. If the user changes the class twice,
    // checks 4 and 5 are both out; when 4 is answered m_checks is already 5, so neither its result
    // nor its failure is shown, and the button stays disabled until 5 is answered.
    const int check = ++m_checks;
    m_backend.send(
        {"/students/import", "POST", requestBody(true)}, this,
        [this, check](Json checked) {
            if (check == m_checks)
                showCheck(checked);
        },
        [this, check](const QString& message) {
            if (check == m_checks)
                showFailure(message);
        });
}

void ImportDialog::showCheck(const Json& checked)
{
    QStringList recognised;
    for (const Json& column : listOf(checked, "columns"))
        recognised << fieldText(column, "caption") + QStringLiteral(" (« ") + fieldText(column, "header") +
                          QStringLiteral(" »)");
    QString columns = QStringLiteral("Colonnes reconnues : ") +
                      (recognised.isEmpty() ? QStringLiteral("aucune") : recognised.join(QStringLiteral(", ")));
    QStringList ignored;
    for (const Json& header : listOf(checked, "ignored"))
        ignored << QStringLiteral("« ") + QString::fromStdString(textOrEmpty(&header)) + QStringLiteral(" »");
    if (!ignored.isEmpty())
        columns += QStringLiteral(". Ignorées : ") + ignored.join(QStringLiteral(", "));
    // The full text reads, for example: Colonnes reconnues : Nom (« NOM »). Ignorées : « Remarque
    // ». The closing full stop is added here because the ignored part is optional.
    m_columns->setText(columns + u'.');

    const Json& preview = listOf(checked, "preview");
    // Each check refills the same table. Rows beyond the new count are dropped, and setItem()
    // deletes the item it replaces, the table being the owner of its items.
    m_preview->setRowCount(static_cast<int>(preview.size()));
    for (int r = 0; r < static_cast<int>(preview.size()); ++r) {
        const Json& line = preview[static_cast<size_t>(r)];
        m_preview->setItem(r, 0, new QTableWidgetItem(fieldText(line, "line")));
        m_preview->setItem(r, 1, new QTableWidgetItem(actionCaption(textOrEmpty(member(line, "action")))));
        const Json& student = memberOrNull(line, "pupil");
        for (int c = 0; c < static_cast<int>(std::size(kPreviewColumns)); ++c) {
            const char* key = kPreviewColumns[c].key;
            m_preview->setItem(r, 2 + c, new QTableWidgetItem(shownValue(key, fieldText(student, key))));
        }
    }
    m_preview->resizeColumnsToContents();

    m_problems->clear();
    for (const Json& problem : listOf(checked, "problems"))
        m_problems->addItem(QString::fromStdString(textOrEmpty(&problem)));
    // The problem list alone decides. The preview covers just the first lines, so a refused line
    // further down would not appear in it.
    const bool clean = m_problems->count() == 0;
    m_problemsHeading->setVisible(!clean);
    m_problems->setVisible(!clean);
    if (clean) {
        setStatus(QString::fromStdString(actions::importSummary(checked)) +
                      QStringLiteral(" Cliquez sur « Importer » pour enregistrer."),
                  false);
    } else {
        setStatus(QStringLiteral("%1 problème(s) : corrigez le fichier puis choisissez-le de nouveau. Rien ne "
                                 "sera enregistré tant qu’il en reste.")
                      .arg(m_problems->count()),
                  true);
    }
    // The one place that can enable "Importer".
    m_import->setEnabled(clean);
}

// Ends a failed read, check or import alike. A message of three lines puts the first in the alert
// and the other two in the list; a single line hides the list. Splitting an empty message still
// gives one empty string, so takeFirst() has something to take.
void ImportDialog::showFailure(const QString& message)
{
    // An import refused after the check (the store changed in between) says
    // its first line here and each problem in the list.
    QStringList lines = message.split(u'\n');
    setStatus(lines.takeFirst(), true);
    m_problems->clear();
    m_problems->addItems(lines);
    m_problemsHeading->setVisible(!lines.isEmpty());
    m_problems->setVisible(!lines.isEmpty());
    // After a failed check or import, changing a choice runs a new check, which can enable the
    // button again.
    m_import->setEnabled(false);
}

void ImportDialog::runImport()
{
    // An enabled button means that the latest check was answered and clean, so no check that still
    // counts is under way when the import starts.
    if (m_rows.is_null() || !m_import->isEnabled())
        return;
    // Disables the button before the request leaves, so a second click cannot send the import
    // twice.
    setBusy(QStringLiteral("Importation…"));
    m_importing = true;
    // With the selects locked, no new check can replace the import's status or enable the button
    // halfway. The list's type is spelled out because the three pointers have different types.
    for (QWidget* control : std::initializer_list<QWidget*>{m_class, m_existing, m_cancel})
        control->setEnabled(false);
    m_backend.send(
        {"/students/import", "POST", requestBody(false)}, this,
        [this](Json imported) {
            m_importing = false;
            // Stored before accept(), so that whoever is told of the acceptance can already read
            // result().
            m_result = std::move(imported);
            accept();
        },
        [this](const QString& message) {
            // Cleared on failure as well, or reject() would keep the dialog open for good.
            m_importing = false;
            for (QWidget* control : std::initializer_list<QWidget*>{m_class, m_existing, m_cancel})
                control->setEnabled(true);
            showFailure(message);
        });
}

// Escape, "Annuler" and the window's close button all end up here, so this single test holds the
// dialog open. QDialog ignores the close event when the dialog is still visible after reject().
void ImportDialog::reject()
{
    // Closed while storing, the dialog would be gone when the import's
    // answer comes, and the pupils stored without a word.
    if (m_importing)
        return;
    QDialog::reject();
}

}  // namespace kerovane::ui
