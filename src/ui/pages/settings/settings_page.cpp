/*
 * Builds the customisation form for the bulletin beside a live preview card. m_form is the one
 * working copy of the settings: showState refills it, the bound fields and the two list editors
 * change it, and save posts it whole. Field edits reach the preview through the binding's edited
 * signal, while list edits replace m_form through the list rules and then go through showLists,
 * which refreshes both editors and the preview. The preview's card data travels separately: it
 * comes from the first class's first bulletin, or from a sample when there is none or the request
 * fails.
 */
#include "ui/pages/settings/settings_page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "actions/sample_bulletin_set.h"
#include "actions/settings_form.h"
#include "common/values.h"
#include "ui/backend.h"
#include "ui/frame/assessment_fields.h"
#include "ui/frame/state_fields.h"
#include "ui/pages/settings/settings_list_editor.h"
#include "ui/widgets/button.h"
#include "ui/widgets/card_view.h"
#include "ui/widgets/color_field.h"
#include "ui/widgets/form.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/record_binding.h"
#include "ui/widgets/responsive_grid.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/sticky_column.h"
#include "ui/widgets/style.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// Where the preview stays while the form scrolls: clear of the top bar.
constexpr int kPreviewTop = 90;

// Clicking the caption of the photo row toggles its check box, as a
// check box's own text does.
class CaptionToggle : public QObject {
public:
    // The parent owns this filter. makePhotoRow passes the label, so the filter lasts as long as
    // the caption it watches.
    CaptionToggle(QCheckBox* box, QObject* parent) : QObject(parent), m_box(box) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // click() acts like a real click and emits the box's signals, so the change goes the
            // same way as one made on the box itself. It also does nothing while the box is
            // disabled.
            m_box->click();
            // The release is consumed here and the label never receives it. Every other event goes
            // on to the base class.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QCheckBox* m_box;
};

}  // namespace

// Order matters in here: the grid, the submit form and the binding must exist before the first
// addNumber or addColor call, because those helpers use them. Fields appear in the grid in the
// order they are added.
SettingsPage::SettingsPage(PageHost& host, QWidget* parent) : Page(host, parent), m_form(Json::object())
{
    stack()->addWidget(new PageTitle(QStringLiteral("Personnalisation du bulletin"),
                                     QStringLiteral("Colonnes, largeurs, couleurs, tableau de résumé et cadre "
                                                    "d’appréciation du PDF."),
                                     this));

    auto* body = new QWidget(this);
    m_body = new QBoxLayout(QBoxLayout::LeftToRight, body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(kPageSpacing);

    m_formPanel = new Panel(Panel::Direction::Vertical, body);
    m_formPanel->setObjectName(QStringLiteral("settingsForm"));
    m_grid = new ResponsiveGrid(3, m_formPanel);
    m_formSubmit = makeForm();
    // The binding works on m_form itself, not on a record handed over at each refresh. New
    // settings therefore have to be assigned into m_form and followed by m_binding->show(), as
    // showState and showForm do. The lambda below reads m_preview only when an edit arrives, which
    // is why it can be connected before the preview is created.
    m_binding = new RecordBinding(m_form, this);
    // Every edit shows at once in the preview, before any save.
    connect(m_binding, &RecordBinding::edited, this, [this] { m_preview->setSettings(m_form); });

    m_paper = new SelectField(QStringLiteral("Format papier PDF"), m_grid);
    m_paper->setObjectName(QStringLiteral("field_paper_size"));
    m_paper->setOptions({{QStringLiteral("A5"), QStringLiteral("A5")},
                         {QStringLiteral("A4"), QStringLiteral("A4")},
                         {QStringLiteral("A3"), QStringLiteral("A3")}});
    m_paper->input()->setAccessibleName(m_paper->caption());
    m_binding->bind("paper_size", m_paper);
    m_grid->addWidget(m_paper);

    addNumber(QStringLiteral("Note maximale"), "grade_max");
    addNumber(QStringLiteral("Moyenne d’admission"), "passing_average");
    addNumber(QStringLiteral("Nombre de lignes du tableau"), "table_rows");
    addNumber(QStringLiteral("Largeur colonne MATIERES"), "subject_width");
    addColor(QStringLiteral("Couleur principale"), "primary_color");
    addColor(QStringLiteral("Couleur secondaire"), "secondary_color");
    addColor(QStringLiteral("Background écran principal / PDF"), "background_color");
    addColor(QStringLiteral("Fond papier bulletin"), "paper_background");
    addColor(QStringLiteral("Fond titres colonnes"), "table_header_color");
    addColor(QStringLiteral("Couleur titres"), "title_color");
    addColor(QStringLiteral("Couleur bordures tableau"), "table_border_color");
    // A row of its own: the caption reads on one line.
    m_grid->addWidget(makePhotoRow(), true);

    // The editor gets the submit form as well as its grid parent, so its inputs belong to the same
    // submission as the fields above. It changes nothing in m_form itself; the connections below
    // do that.
    m_columns = new SettingsListEditor(actions::FormList::Columns,
                                       QStringLiteral("Colonnes du tableau principal : nombre, titres et longueurs"),
                                       *m_formSubmit, m_grid);
    m_grid->addWidget(m_columns, true);
    addNumber(QStringLiteral("Largeur colonne titres résumé"), "summary_label_width");
    addNumber(QStringLiteral("Largeur colonne valeurs résumé"), "summary_value_width");
    addNumber(QStringLiteral("Hauteur lignes résumé"), "summary_row_height");
    m_summaryRows = new SettingsListEditor(actions::FormList::SummaryRows,
                                           QStringLiteral("Petit tableau en bas : lignes, titres et valeurs"),
                                           *m_formSubmit, m_grid);
    m_grid->addWidget(m_summaryRows, true);
    addNumber(QStringLiteral("Largeur cadre appréciation générale"), "appreciation_box_width");
    addNumber(QStringLiteral("Hauteur cadre appréciation générale"), "appreciation_box_height");
    m_formPanel->box()->addWidget(m_grid);

    // Both editors share the same four handlers. The list value is copied into each lambda, since
    // the loop variables are gone by the time a signal arrives.
    for (auto [editor, list] :
         {std::pair{m_columns, actions::FormList::Columns}, std::pair{m_summaryRows, actions::FormList::SummaryRows}}) {
        connect(editor, &SettingsListEditor::edited, this,
                [this, list](int row, const QString& key, const Json& value) {
                    // m_form is moved into the rule function and replaced by its result, which
                    // spares a copy of the whole settings. Nothing may read m_form between the
                    // move and the assignment.
                    m_form = actions::withEntryEdited(std::move(m_form), list, static_cast<size_t>(row),
                                                      key.toStdString(), value);
                    // No source is today's rule: the title chooses what the
                    // column shows, as files written before sources expect.
                    Json& columns = m_form["table_columns"];
                    // The array and range tests must precede the erase: with 4 columns, rows 0 to
                    // 3 pass and row 4 is left alone. The key is removed from the entry, not set
                    // to null.
                    if (key == QStringLiteral("source") && value == Json("") && columns.is_array() &&
                        static_cast<size_t>(row) < columns.size())
                        columns[static_cast<size_t>(row)].erase("source");
                    // Both lists are shown again, not just the edited one, and the preview is
                    // redrawn from the same m_form.
                    showLists();
                });
        connect(editor, &SettingsListEditor::removed, this, [this, list](int row) {
            m_form = actions::withEntryRemoved(std::move(m_form), list, static_cast<size_t>(row));
            showLists();
        });
        connect(editor, &SettingsListEditor::added, this, [this, list] {
            m_form = actions::withEntryAdded(std::move(m_form), list);
            showLists();
        });
        // While an input has the focus it keeps the text as typed. This last refresh, once it is
        // left, puts the value made by the rules in its place.
        connect(editor, &SettingsListEditor::inputLeft, this, &SettingsPage::showLists);
    }

    auto* save = makeButton(QStringLiteral("Enregistrer la personnalisation"), ButtonKind::Primary, ButtonSize::Normal,
                            QStringLiteral("saveSettings"), m_formPanel);
    save->setAccessibleName(save->text());
    m_formPanel->box()->addSpacing(6);
    m_formPanel->box()->addWidget(save);
    m_formSubmit->setSubmitButton(save);
    // Saving hangs on the form's submitted signal and not on the button's click, so each way the
    // form can be submitted ends in the same save().
    connect(m_formSubmit, &Form::submitted, this, &SettingsPage::save);

    auto* previewPanel = new Panel(Panel::Direction::Vertical);
    previewPanel->setObjectName(QStringLiteral("previewPanel"));
    previewPanel->box()->setSpacing(8);
    previewPanel->box()->addWidget(makeLabel(QStringLiteral("Aperçu du bulletin"), "strong", previewPanel));
    // Starts empty; fetchPreviewCard or showSampleCard writes whose card is on show.
    m_previewNote = makeLabel(QString(), "small", previewPanel);
    m_previewNote->setObjectName(QStringLiteral("previewNote"));
    previewPanel->box()->addWidget(m_previewNote);
    m_preview = new CardView(CardView::Sizing::Fit, previewPanel);
    previewPanel->box()->addWidget(m_preview);
    m_previewColumn = new StickyColumn(previewPanel, kPreviewTop, body);
    m_previewColumn->setObjectName(QStringLiteral("previewColumn"));

    // setLayoutMode addresses these two by position, 0 for the form and 1 for the preview, so a
    // widget inserted before them would receive the wrong stretch.
    m_body->addWidget(m_formPanel, 5);
    m_body->addWidget(m_previewColumn, 3);
    stack()->addWidget(body);
}

// The key does double duty: it names the setting in m_form and the widget, so "grade_max" gives
// the object name "field_grade_max". The field is also registered with m_formSubmit, which
// addColor does not do.
TextField* SettingsPage::addNumber(const QString& caption, const char* key)
{
    auto* field = new TextField(caption, FieldType::Number, m_grid);
    field->setObjectName(QStringLiteral("field_") + QLatin1String(key));
    field->input()->setAccessibleName(caption);
    m_binding->bind(key, field);
    m_grid->addWidget(field);
    m_formSubmit->addField(field);
    return field;
}

// The text input and the palette button are separate widgets, so each needs the accessible name.
// Only the field as a whole is bound to the key.
ColorField* SettingsPage::addColor(const QString& caption, const char* key)
{
    auto* field = new ColorField(caption, host().dialogs(), m_grid);
    field->setObjectName(QStringLiteral("field_") + QLatin1String(key));
    field->input()->setAccessibleName(caption);
    field->picker()->setAccessibleName(caption);
    field->picker()->setToolTip(QStringLiteral("Choisir la couleur dans la palette."));
    m_binding->bind(key, field);
    m_grid->addWidget(field);
    return field;
}

QWidget* SettingsPage::makePhotoRow()
{
    const QString caption = QStringLiteral("Afficher la photo d’identité dans le bulletin");
    // Framed like an input, inside the same ring margins as the fields.
    auto* holder = new QWidget(m_grid);
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(Field::kRing, 0, Field::kRing, Field::kRing);
    auto* frame = new QFrame(holder);
    frame->setObjectName(QStringLiteral("photoRow"));
    // The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border and rounded corners around the caption too.
    frame->setStyleSheet(QStringLiteral("QFrame#photoRow { background: #ffffff; border: 1px solid #cbd5e1; "
                                        "border-radius: 14px; }"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    m_photo = new QCheckBox(frame);
    m_photo->setObjectName(QStringLiteral("field_show_student_photo"));
    m_photo->setAccessibleName(caption);
    auto* label = makeLabel(caption, "strong", frame);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(new CaptionToggle(m_photo, label));
    row->addWidget(m_photo);
    row->addWidget(label, 1);
    outer->addWidget(frame);
    // Takes up spare height, so the frame stays at the top when its grid cell is taller than the
    // row.
    outer->addStretch(1);
    m_binding->bind("show_student_photo", m_photo);
    return holder;
}

void SettingsPage::showState(const actions::WindowState& state)
{
    // The form follows every new window state whole: edits not saved are dropped.
    const Json& settings = state.settings;
    // Anything but an object becomes an empty one, because the code that follows looks settings up
    // by key.
    m_form = settings.is_object() ? settings : Json::object();
    // The assessments go in before showForm fills the rows, so the column sources are already on
    // offer when the entries are shown.
    m_columns->setAssessments(assessmentsOf(state));
    showForm();
    fetchPreviewCard(state);
}

void SettingsPage::showForm()
{
    // Has to run before the paper size is set: m_paper is bound too, so a later show() would
    // overwrite the size chosen below.
    m_binding->show();
    // A size written another way ("a4", none) shows as the size it stands
    // for, not as the list's first entry.
    m_paper->setValue(QString::fromStdString(actions::formPaperSize(m_form)));
    showLists();
}

// What the editors display is worked out from m_form on each call and is not written back, so
// calling this repeatedly leaves the settings to be saved unchanged.
void SettingsPage::showLists()
{
    m_columns->setEntries(actions::formList(m_form, actions::FormList::Columns));
    m_summaryRows->setEntries(actions::formList(m_form, actions::FormList::SummaryRows));
    m_preview->setSettings(m_form);
}

void SettingsPage::setLayoutMode(LayoutMode mode)
{
    m_grid->setColumns(gridColumns(mode, 3));
    m_columns->setLayoutMode(mode);
    m_summaryRows->setLayoutMode(mode);
    // Beside the form while there is room, under it otherwise.
    const bool beside = mode != LayoutMode::Narrow;
    m_body->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // With both side by side, the form takes 5 parts of the width and the preview 3, so 800 free
    // pixels split into about 500 and 300. The stretches go to 0 when stacked, otherwise the same
    // ratio would share out the height.
    m_body->setStretch(0, beside ? 5 : 0);
    m_body->setStretch(1, beside ? 3 : 0);
    m_previewColumn->setSticky(beside);
    // QWIDGETSIZE_MAX is Qt's way of lifting a maximum, so it undoes the 520 pixel cap when the
    // page widens again. The empty alignment below likewise lets the column fill its cell.
    m_previewColumn->setMaximumWidth(beside ? QWIDGETSIZE_MAX : 520);
    m_body->setAlignment(m_previewColumn, beside ? Qt::Alignment() : Qt::AlignHCenter);
}

void SettingsPage::save()
{
    // The request carries the complete settings, not just the changed keys.
    submitChange({"/settings", "POST", m_form}, QStringLiteral("Personnalisation enregistrée."));
}

void SettingsPage::fetchPreviewCard(const actions::WindowState& state)
{
    // Without a class there is no id to ask for, so the sample is shown at once and no request is
    // sent.
    if (state.classes.empty()) {
        showSampleCard(state);
        return;
    }
    // In a query string a plus stands for a space, so the period asked for is "Trimestre 1", the
    // same one the note names.
    host().backend().send(
        {"/bulletins?classId=" + std::to_string(state.classes.front().id) + "&period=Trimestre+1", "GET", Json()}, this,
        [this](Json set) {
            Json& bulletins = set["bulletins"];
            if (!bulletins.is_array() || bulletins.empty()) {
                // The reply comes later, when the state argument may no longer exist. The lambdas
                // capture only this and ask the host for its current state.
                showSampleCard(host().state());
                return;
            }
            Json bulletin = std::move(bulletins[0]);
            // Moving the first entry out empties it but leaves it in the array, so the size is
            // still the number of bulletins: 24 received gives a classSize of 24.
            bulletin["classSize"] = bulletins.size();
            // The two-argument arg() fills both places in one pass, so a "%2" inside a name is not
            // replaced in turn. Trimming drops the leading space left when the last name is empty.
            m_previewNote->setText(QStringLiteral("%1 — %2, Trimestre 1")
                                       .arg(fieldText(bulletin["student"], "last_name") + QLatin1Char(' ') +
                                                fieldText(bulletin["student"], "first_name"),
                                            fieldText(set["class"], "name"))
                                       .trimmed());
            // The note is written first because the bulletin, which holds the student's name, is
            // moved away here.
            m_preview->setCard(std::move(bulletin), set["school"], toNumber(member(set, "classAverage"), 0.0),
                               toNumber(member(set, "bestAverage"), 0.0));
        },
        [this](const QString& error) {
            // The sample goes up before the failure is reported, so the panel has a card even when
            // the request fails.
            showSampleCard(host().state());
            showFailure(error);
        });
}

void SettingsPage::showSampleCard(const actions::WindowState& state)
{
    // Shapes the sample like a fetched set, with the same keys read in the same way. Index 0 is
    // taken without a test, so the sample set must hold at least one bulletin.
    Json set = actions::sampleBulletinSet(state.school, fieldText(state.activeYear, "name").toStdString());
    Json bulletin = std::move(set["bulletins"][0]);
    bulletin["classSize"] = set["bulletins"].size();
    m_previewNote->setText(QStringLiteral("Élève fictif : l’année n’a pas encore d’élève inscrit."));
    m_preview->setCard(std::move(bulletin), set["school"], toNumber(member(set, "classAverage"), 0.0),
                       toNumber(member(set, "bestAverage"), 0.0));
}

}  // namespace kerovane::ui
