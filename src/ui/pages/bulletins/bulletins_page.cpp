/*
 * Runs the page where a class's report cards are computed, looked at and turned into files.
 * Choosing a class or period only records the choice; compute fetches the set, showComputedSet
 * hands it to the list, and the list's current row comes back through choose to fill the preview.
 * The generate functions reuse the shown set if it belongs to the chosen class and period, or
 * compute it first, and then ask the backend for the files. m_set, m_row and m_busy are the shared
 * state: after changing one, call refreshButtons, and showChosen too if the card shown may differ.
 */
#include "ui/pages/bulletins/bulletins_page.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QUrl>

#include "bulletins/bulletin_document.h"
#include "common/values.h"
#include "ui/dialogs.h"
#include "ui/frame/state_fields.h"
#include "ui/pages/bulletins/bulletin_list_model.h"
#include "ui/pages/bulletins/bulletin_list_view.h"
#include "ui/pages/bulletins/bulletin_preview.h"
#include "ui/pages/bulletins/class_check_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/card_view.h"
#include "ui/widgets/field.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/period_options.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/sticky_column.h"
#include "ui/widgets/style.h"

namespace kerovane::ui {

namespace {

// The same texts as paperText answers, so that a format taken from the settings is one of the
// field's options.
const char* const kFormats[] = {"A5", "A4", "A3"};

// The list beside the preview shows every pupil up to the window's height;
// above the preview it shows this many rows and scrolls.
constexpr int kStackedRows = 5;

QString paperText(pdf::PaperSize size)
{
    switch (size) {
    case pdf::PaperSize::A5:
        return QStringLiteral("A5");
    case pdf::PaperSize::A3:
        return QStringLiteral("A3");
    // A4 leaves the switch for the last line, which also answers for a value outside the enum.
    case pdf::PaperSize::A4:
        break;
    }
    return QStringLiteral("A4");
}

// A scroller that moves the sheet sideways only: it is as tall as what it
// shows, and the page scrolls it up and down.
QScrollArea* sidewaysScroller(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidget(content);
    // The content keeps the size it gives itself, and the scroller moves it when it is wider than
    // the view.
    scroll->setWidgetResizable(false);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return scroll;
}

void fitScrollerHeight(QScrollArea* scroll)
{
    // Room for the horizontal bar is reserved even while it is hidden, so its appearance never
    // covers the sheet's foot. Call this again whenever the content's height changes.
    scroll->setFixedHeight(scroll->widget()->height() + scroll->horizontalScrollBar()->sizeHint().height());
}

void setSwitchActive(QPushButton* button, bool active)
{
    // The active half of the switch: its text in the primary colour.
    button->setProperty("kind", active ? QStringLiteral("ghost") : QStringLiteral("plain"));
    button->setChecked(active);
    // A style sheet rule that depends on a property is matched when the widget is polished;
    // without this pair the button would keep its former look.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

QString successText(CardOutput output)
{
    switch (output) {
    case CardOutput::StudentPdf:
        return QStringLiteral("Bulletin PDF créé et enregistré dans la banque.");
    case CardOutput::ClassZip:
        return QStringLiteral("ZIP de la classe créé et bulletins enregistrés dans la banque.");
    case CardOutput::ClassPdf:
        return QStringLiteral("PDF de la classe créé et bulletins enregistrés dans la banque.");
    }
    return {};
}

}  // namespace

// Builds the widgets from top to bottom. The closing calls to showChosen and refreshButtons touch
// the list, the switches and the views, so they must stay after all of these exist.
BulletinsPage::BulletinsPage(PageHost& host, QWidget* parent) : Page(host, parent)
{
    stack()->addWidget(new PageTitle(QStringLiteral("Génération des bulletins PDF"),
                                     QStringLiteral("PDF individuel ou ZIP en masse par classe. Le bulletin est "
                                                    "aussi enregistré dans la banque."),
                                     this));
    m_closedNote = makeDangerNote(QStringLiteral("Année clôturée : les nouveaux bulletins ne peuvent plus être "
                                                 "enregistrés. Consultez la banque de bulletin."),
                                  this);
    m_closedNote->hide();
    stack()->addWidget(m_closedNote);

    // The controls, one row that wraps.
    auto* controls = new Panel(Panel::Direction::Vertical, this);
    controls->setObjectName(QStringLiteral("bulletinControls"));
    auto* row = new QWidget(controls);
    auto* flow = new FlowLayout(row);
    m_classSelect = new SelectField(QStringLiteral("Classe"), row);
    m_classSelect->setObjectName(QStringLiteral("field_class"));
    m_classSelect->setMinimumWidth(230);
    m_periodSelect = new SelectField(QStringLiteral("Période"), row);
    m_periodSelect->setObjectName(QStringLiteral("field_period"));
    m_periodSelect->setMinimumWidth(170);
    m_periodSelect->setOptions(periodOptions(kPeriods), m_period);
    m_formatSelect = new SelectField(QStringLiteral("Format PDF"), row);
    m_formatSelect->setObjectName(QStringLiteral("field_format"));
    m_formatSelect->setMinimumWidth(120);
    std::vector<SelectField::Option> formats;
    for (const char* format : kFormats)
        formats.emplace_back(QString::fromLatin1(format), QString::fromLatin1(format));
    m_formatSelect->setOptions(formats, m_format);

    m_compute = makeButton(QStringLiteral("Calculer / Actualiser"), ButtonKind::Primary, ButtonSize::Normal,
                           QStringLiteral("computeButton"), row);
    m_compute->setToolTip(QStringLiteral("Calcule les bulletins de la classe pour la période choisie."));
    m_check = makeButton(QStringLiteral("Vérifier la classe"), ButtonKind::Plain, ButtonSize::Normal,
                         QStringLiteral("checkButton"), row);
    m_check->setToolTip(QStringLiteral("Liste ce qu’il faut revoir avant d’imprimer : notes manquantes ou "
                                       "impossibles, conduite non saisie, textes réduits ou coupés…"));
    m_zip = makeButton(QStringLiteral("Générer ZIP de la classe"), ButtonKind::Plain, ButtonSize::Normal,
                       QStringLiteral("zipButton"), row);
    m_zip->setToolTip(QStringLiteral("Un fichier PDF par élève dans une archive ZIP ; chaque bulletin est aussi "
                                     "enregistré dans la banque."));
    m_classPdf = makeButton(QStringLiteral("PDF de la classe (impression)"), ButtonKind::Plain, ButtonSize::Normal,
                            QStringLiteral("classPdfButton"), row);
    m_classPdf->setToolTip(QStringLiteral("Un seul document, une page par élève, pour imprimer la classe d’un "
                                          "coup ; chaque bulletin est aussi enregistré dans la banque."));
    // Screen readers get the visible text as the button's name.
    for (QPushButton* button : {m_compute, m_check, m_zip, m_classPdf})
        button->setAccessibleName(button->text());
    flow->addWidget(m_classSelect);
    flow->addWidget(m_periodSelect);
    flow->addWidget(m_formatSelect);
    flow->addWidget(alignedWithInputs(m_compute));
    flow->addWidget(alignedWithInputs(m_check));
    flow->addWidget(alignedWithInputs(m_zip));
    flow->addWidget(alignedWithInputs(m_classPdf));
    controls->box()->addWidget(row);

    m_progress = new QProgressBar(controls);
    m_progress->setObjectName(QStringLiteral("generationProgress"));
    m_progress->setAccessibleName(QStringLiteral("Progression"));
    m_progress->setFormat(QStringLiteral("%v / %m bulletins"));
    m_progress->setTextVisible(true);
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->hide();
    controls->box()->addWidget(m_progress);
    stack()->addWidget(controls);

    // The findings of the last check, until the class or the period changes.
    m_checkPanel = new ClassCheckPanel(host, this);
    m_checkPanel->hide();
    stack()->addWidget(m_checkPanel);

    // No request is sent here: the set on screen stays that of the former class until it is
    // computed again, and showsChosenSet tells the two apart. Old findings are hidden, as they
    // speak of another class.
    connect(m_classSelect, &SelectField::changed, this, [this](const QVariant& value) {
        m_classId = value.toString();
        m_checkPanel->hide();
    });
    // As for the class: the choice is recorded and the shown set is left alone.
    connect(m_periodSelect, &SelectField::changed, this, [this](const QVariant& value) {
        m_period = value.toString();
        m_checkPanel->hide();
    });
    connect(m_check, &QPushButton::clicked, this, &BulletinsPage::checkClass);
    // The format does not enter the computation, so drawing the card again is enough.
    connect(m_formatSelect, &SelectField::changed, this, [this](const QVariant& value) {
        m_format = value.toString();
        showChosen();
    });
    connect(m_compute, &QPushButton::clicked, this, &BulletinsPage::compute);
    connect(m_zip, &QPushButton::clicked, this, &BulletinsPage::generateClassZip);
    connect(m_classPdf, &QPushButton::clicked, this, &BulletinsPage::generateClassPdf);

    // Two columns once a set is computed: the pupils, and the preview.
    m_columns = new QWidget(this);
    m_columns->setObjectName(QStringLiteral("bulletinColumns"));
    m_columnsLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_columns);
    m_columnsLayout->setContentsMargins(0, 0, 0, 0);
    m_columnsLayout->setSpacing(kPageSpacing);

    auto* listPanel = new Panel(Panel::Direction::Vertical);
    listPanel->setObjectName(QStringLiteral("bulletinListPanel"));
    m_listPanel = listPanel;
    listPanel->box()->addWidget(makeLabel(QStringLiteral("Élèves"), "heading", listPanel));
    // The model belongs to the page, and the view and the page both use it; new sets reach the
    // list through it.
    m_model = new BulletinListModel(this);
    m_list = new BulletinListView(*m_model, listPanel);
    listPanel->box()->addWidget(m_list);
    m_student = makeButton(QStringLiteral("Générer PDF individuel"), ButtonKind::Primary, ButtonSize::Normal,
                           QStringLiteral("studentPdfButton"), listPanel);
    m_student->setAccessibleName(m_student->text());
    m_student->setToolTip(QStringLiteral("Le bulletin de l’élève choisi, enregistré dans la banque puis proposé "
                                         "en fichier PDF."));
    listPanel->box()->addWidget(m_student);
    listPanel->box()->addStretch(1);
    m_listColumn = new StickyColumn(listPanel, kStickyTop, m_columns);
    m_listColumn->setObjectName(QStringLiteral("bulletinListColumn"));
    // The one path by which the list's current row reaches m_row, whether the user or the code
    // moved it.
    connect(m_list, &BulletinListView::chosen, this, &BulletinsPage::choose);
    connect(m_student, &QPushButton::clicked, this, &BulletinsPage::generateStudentPdf);

    auto* previewPanel = new Panel(Panel::Direction::Vertical, m_columns);
    previewPanel->setObjectName(QStringLiteral("bulletinPreviewPanel"));
    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(6);
    m_approxSwitch = makeButton(QStringLiteral("Aperçu"), ButtonKind::Ghost, ButtonSize::Small,
                                QStringLiteral("previewSwitchApprox"), previewPanel);
    m_approxSwitch->setToolTip(QStringLiteral("Une image du bulletin, à la taille de l’écran."));
    m_exactSwitch = makeButton(QStringLiteral("Aperçu exact"), ButtonKind::Plain, ButtonSize::Small,
                               QStringLiteral("previewSwitchExact"), previewPanel);
    m_exactSwitch->setToolTip(QStringLiteral("La page telle qu’elle sera imprimée, au format choisi."));
    for (QPushButton* button : {m_approxSwitch, m_exactSwitch}) {
        button->setCheckable(true);
        button->setAccessibleName(button->text());
        switchRow->addWidget(button);
    }
    switchRow->addStretch(1);
    previewPanel->box()->addLayout(switchRow);
    m_views = new QStackedWidget(previewPanel);
    // Made without a parent, because QScrollArea::setWidget, called in sidewaysScroller, takes
    // ownership.
    m_preview = new BulletinPreview(host.photoCache());
    m_previewScroll = sidewaysScroller(m_preview, m_views);
    m_previewScroll->setObjectName(QStringLiteral("previewScroll"));
    m_exact = new CardView(CardView::Sizing::Exact);
    m_exactScroll = sidewaysScroller(m_exact, m_views);
    m_exactScroll->setObjectName(QStringLiteral("exactScroll"));
    m_noBulletin = makeLabel(QStringLiteral("Aucun bulletin."), "text", m_views);
    m_noBulletin->setObjectName(QStringLiteral("noBulletin"));
    m_noBulletin->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_views->addWidget(m_previewScroll);
    m_views->addWidget(m_exactScroll);
    m_views->addWidget(m_noBulletin);
    previewPanel->box()->addWidget(m_views);
    previewPanel->box()->addStretch(1);
    connect(m_approxSwitch, &QPushButton::clicked, this, [this] { showExactView(false); });
    connect(m_exactSwitch, &QPushButton::clicked, this, [this] { showExactView(true); });
    // Sets the checked state that showChosen reads below to pick a view.
    setSwitchActive(m_approxSwitch, true);
    setSwitchActive(m_exactSwitch, false);

    m_columnsLayout->addWidget(m_listColumn, 0);
    m_columnsLayout->addWidget(previewPanel, 1);
    // Hidden until there is a set; refreshButtons shows the columns from then on.
    m_columns->hide();
    stack()->addWidget(m_columns);
    showChosen();
    refreshButtons();
}

// May be called again with a newer state, so it keeps the user's class and format as long as they
// still hold.
void BulletinsPage::showState(const actions::WindowState& state)
{
    std::vector<SelectField::Option> classes;
    bool held = false;
    for (const actions::ClassRow& schoolClass : state.classes) {
        const QString id = QString::number(schoolClass.id);
        classes.emplace_back(qText(schoolClass.name), id);
        // Compared by id and not by name, so a renamed class stays chosen.
        held = held || id == m_classId;
    }
    // The first class until the user chooses another; a class that is gone
    // gives way to the first one.
    if (!held)
        m_classId = classes.empty() ? QString() : classes.front().second.toString();
    m_classSelect->setOptions(classes, m_classId);

    const QString paper = paperText(bulletins::bulletinPaperSize(state.settings));
    // The format follows the settings only when their paper size changes. With A4 in the settings
    // and A5 picked by the user, a later state that still says A4 leaves A5 alone; one that says
    // A3 brings A3.
    if (paper != m_lastPaperSize) {
        m_lastPaperSize = paper;
        m_format = paper;
        m_formatSelect->setValue(m_format);
        showChosen();
    }

    const Theme theme = themeFromSettings(state.settings);
    m_list->setPrimaryColor(theme.primary);
    // The bar is filled with the primary at an opacity of 90 out of 255, so the dark text over it
    // stays readable. The colour is written with its alpha first: 111111 becomes "#5a111111".
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: #e2e8f0; border: none; border-radius: 9px;"
                       " min-height: 18px; color: #0f172a; font-weight: 800; }"
                       "QProgressBar::chunk { background: %1; border-radius: 9px; }")
            .arg(QColor(theme.primary.red(), theme.primary.green(), theme.primary.blue(), 90).name(QColor::HexArgb)));
    m_closedNote->setVisible(isYearClosed(state));
    refreshButtons();

    // The first state computes the first class's set without a click. The flag is set even when
    // there is no class, so a class that appears later is not computed by itself.
    if (!m_opened) {
        m_opened = true;
        if (!m_classId.isEmpty())
            compute();
    }
}

// The mode is stored first, because fitList reads it at the end.
void BulletinsPage::setLayoutMode(LayoutMode mode)
{
    m_mode = mode;
    const bool wide = mode == LayoutMode::Wide;
    m_columnsLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide)
        m_listColumn->setFixedWidth(310);
    else {
        // setFixedWidth had set both the minimum and the maximum; both must be undone, or the
        // stacked list would stay 310 px wide.
        m_listColumn->setMinimumWidth(0);
        m_listColumn->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_listColumn->setSticky(wide);
    // May change the sheet's height, hence the scroller is fitted right after.
    m_preview->setNarrow(mode == LayoutMode::Narrow);
    fitScrollerHeight(m_previewScroll);
    fitList();
}

// The enclosing scroller is looked up on each show, since the page may have been placed in a
// window after its construction.
void BulletinsPage::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    // The list is fitted to the height of the window's scrolling area.
    QScrollArea* scroller = nullptr;
    // Stops at the nearest scroll area above the page; null when there is none.
    for (QWidget* up = parentWidget(); up && !scroller; up = up->parentWidget())
        scroller = qobject_cast<QScrollArea*>(up);
    // The filter moves only when the scroller has changed, and leaves the old viewport first, so
    // that one viewport at most is watched.
    if (scroller != m_pageScroller) {
        if (m_pageScroller)
            m_pageScroller->viewport()->removeEventFilter(this);
        m_pageScroller = scroller;
        if (m_pageScroller)
            m_pageScroller->viewport()->installEventFilter(this);
    }
    fitList();
}

bool BulletinsPage::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is watched and not the scroll area, because its height is the one fitList uses.
    if (m_pageScroller && watched == m_pageScroller->viewport() && event->type() == QEvent::Resize)
        fitList();
    // The event is passed on, so the viewport still handles its own resize.
    return Page::eventFilter(watched, event);
}

void BulletinsPage::fitList()
{
    const int rows = BulletinListView::kRowHeight + BulletinListView::kRowGap;
    // Stacked, or without a scroller to measure: 5 * 84 = 420 px.
    int limit = kStackedRows * rows;
    if (m_mode == LayoutMode::Wide && m_pageScroller) {
        // What the panel needs besides the list: padding, heading, button.
        const int chrome = m_listPanel->sizeHint().height() - m_list->height();
        // The panel's size hint counts the list at its present height, so taking that away leaves
        // the rest of the panel. Two rows, 168 px, are kept even in a very low window.
        limit = std::max(2 * rows, m_pageScroller->viewport()->height() - kStickyTop - kPageSpacing - chrome);
    }
    // The view remembers this limit and applies it again when a new set arrives.
    m_list->fitHeight(limit);
}

void BulletinsPage::compute()
{
    computeThen({});
}

// Fetches the set of the chosen class and period and shows it, then runs `then` if one is given.
// Without a class or after a failure `then` does not run.
void BulletinsPage::computeThen(std::function<void()> then)
{
    if (m_classId.isEmpty()) {
        host().notify(QStringLiteral("Veuillez créer ou choisir une classe."));
        return;
    }
    // Both values are percent-encoded, so that a space or an "&" in them cannot break the query
    // apart.
    const std::string path = "/bulletins?classId=" + QUrl::toPercentEncoding(m_classId).toStdString() +
                             "&period=" + QUrl::toPercentEncoding(m_period).toStdString();
    host().backend().send(
        {path, "GET", Json::object()}, this,
        [this, then](Json set) {
            // Must precede `then`, which works on m_set and the model's rows.
            showComputedSet(std::move(set));
            if (then)
                then();
        },
        [this, waiting = bool(then)](const QString& error) {
            // A generation waiting for this set does not happen: the
            // failure says why.
            if (waiting)
                finishGeneration();
            // Comes after finishGeneration, so the buttons are already usable when the message
            // appears.
            showFailure(error);
        });
}

// Compares the set's own class and period with the fields, since these can change without a new
// computation. A missing set, or a class id that is not an integer, counts as another set.
bool BulletinsPage::showsChosenSet() const
{
    if (!m_set)
        return false;
    const Json* id = member(memberOrNull(*m_set, "class"), "id");
    // The id is a number in the set and text in the field, so 7 is turned into "7" before
    // comparing.
    return id != nullptr && id->is_number_integer() && QString::number(id->get<long long>()) == m_classId &&
           textOrEmpty(member(*m_set, "period")) == m_period.toStdString();
}

void BulletinsPage::checkClass()
{
    if (m_classId.isEmpty()) {
        host().notify(QStringLiteral("Veuillez créer ou choisir une classe."));
        return;
    }
    // Copied for the answer's callback, which compares them with the fields as they are by then.
    const QString classId = m_classId;
    const QString period = m_period;
    const std::string path = "/bulletins/check?classId=" + QUrl::toPercentEncoding(classId).toStdString() +
                             "&period=" + QUrl::toPercentEncoding(period).toStdString();
    host().backend().send(
        {path, "GET", Json::object()}, this,
        [this, classId, period](const Json& answer) {
            // An answer for a class or period the user has left since is stale.
            if (classId != m_classId || period != m_period)
                return;
            // Filled before it is shown, and shown before the page scrolls to it, as a hidden
            // panel has no place to scroll to.
            m_checkPanel->showFindings(answer, classId, period);
            m_checkPanel->show();
            host().ensureVisible(m_checkPanel);
        },
        [this](const QString& error) { showFailure(error); });
}

// Makes a fresh answer the page's set, chooses its first pupil and lets go of the former set.
void BulletinsPage::showComputedSet(Json set)
{
    // Done while the set can still be changed; below it becomes const. A card is passed on without
    // its siblings, so each one carries the number of cards: 30 in a set of 30.
    if (Json* bulletins = set.is_object() ? &set["bulletins"] : nullptr; bulletins && bulletins->is_array()) {
        const size_t count = bulletins->size();
        for (Json& bulletin : *bulletins)
            bulletin["classSize"] = count;
    }
    // Held in a local variable, so that the old set is not destroyed by the assignment below but
    // handed to the backend at the end.
    std::shared_ptr<const Json> previous = std::move(m_set);
    m_set = std::make_shared<const Json>(std::move(set));
    // The old row is an index into the old set and must not be used with the new one.
    m_row = -1;
    m_model->setSet(m_set);
    m_columns->show();
    // Fitted once the columns are shown, before a row is made current, so that the list scrolls
    // within its final height.
    fitList();
    // Making the first row current reaches choose through the view's chosen signal. An empty set
    // has no row to make current, so choose is called directly and shows the "no card" text.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0));
    else
        choose(-1);
    refreshButtons();
    // Photos and all: freed away from the window (the list no longer holds it).
    host().backend().release(std::move(previous));
    host().notify(QStringLiteral("Bulletins calculés."));
}

void BulletinsPage::choose(int row)
{
    // Stored first: both calls below read m_row.
    m_row = row;
    showChosen();
    refreshButtons();
}

// A copy of the set's settings with the paper size picked on the page, which leaves the shared set
// unchanged. Settings that are missing or not an object start as an empty one, so that the key can
// be written.
Json BulletinsPage::effectiveSettings() const
{
    Json settings = m_set ? memberOrNull(*m_set, "settings") : Json::object();
    if (!settings.is_object())
        settings = Json::object();
    settings["paper_size"] = m_format.toStdString();
    return settings;
}

// Fills the view the switch asks for with the chosen card, or shows a short text when there is
// none. The hidden view is left as it was and gets its card when it is switched to.
void BulletinsPage::showChosen()
{
    const bool exact = m_exactSwitch->isChecked();
    if (!m_set || m_row < 0) {
        m_exact->clear();
        m_views->setCurrentWidget(m_noBulletin);
        // A stacked widget would otherwise be as tall as its tallest page and leave a blank space
        // under this line.
        m_views->setFixedHeight(m_noBulletin->sizeHint().height());
        // Leaves before the set is read, which may be null here.
        return;
    }
    const Json& set = *m_set;
    const Json& bulletin = m_model->bulletin(m_row);
    const Json& school = memberOrNull(set, "school");
    const double classAverage = toNumber(member(set, "classAverage"), 0.0);
    const double bestAverage = toNumber(member(set, "bestAverage"), 0.0);
    QScrollArea* shown = m_previewScroll;
    if (exact) {
        // Drawn only when looked at: the page drawing costs more than the likeness.
        m_exact->setSettings(effectiveSettings());
        m_exact->setCard(bulletin, school, classAverage, bestAverage);
        shown = m_exactScroll;
    } else {
        // Takes the set's settings as they are, because the likeness does not follow the paper
        // format.
        m_preview->setCard(bulletin, school, memberOrNull(set, "settings"), classAverage, bestAverage);
    }
    // After the card is set, as that may change the sheet's height; the stack's height below is
    // taken from the result.
    fitScrollerHeight(shown);
    m_views->setCurrentWidget(shown);
    m_views->setFixedHeight(shown->height());
}

void BulletinsPage::showExactView(bool exact)
{
    // A click has already toggled the button by itself. Setting both halves here keeps exactly one
    // checked, even when the active one is clicked again.
    setSwitchActive(m_approxSwitch, !exact);
    setSwitchActive(m_exactSwitch, exact);
    // Must follow the switches, since it reads which one is checked.
    showChosen();
}

// Derives what is shown and enabled from m_set, m_row, m_busy and the closed year. Without a set
// the generating buttons are hidden; during a generation or in a closed year they are visible but
// disabled. The compute and check buttons are left alone.
void BulletinsPage::refreshButtons()
{
    const bool hasSet = m_set != nullptr;
    const bool allowed = !m_busy && !yearClosed();
    m_zip->setVisible(hasSet);
    m_classPdf->setVisible(hasSet);
    m_zip->setEnabled(allowed);
    m_classPdf->setEnabled(allowed);
    m_student->setVisible(hasSet && m_row >= 0);
    m_student->setEnabled(allowed);
    m_columns->setVisible(hasSet);
}

void BulletinsPage::generateStudentPdf()
{
    generate(CardOutput::StudentPdf);
}

void BulletinsPage::generateClassZip()
{
    generate(CardOutput::ClassZip);
}

void BulletinsPage::generateClassPdf()
{
    generate(CardOutput::ClassPdf);
}

// Starts a generation from the shown set if it is the chosen one, and otherwise computes the
// chosen set first and carries on in the callback.
void BulletinsPage::generate(CardOutput output)
{
    // The buttons are disabled in both cases: a shortcut must not get past them.
    if (m_busy || yearClosed())
        return;
    std::optional<long long> studentId;
    // The pupil is remembered by id, because a computation in between may put them on another row.
    if (output == CardOutput::StudentPdf && m_set && m_row >= 0)
        if (const Json* id = member(memberOrNull(m_model->bulletin(m_row), "student"), "id");
            id && id->is_number_integer())
            studentId = id->get<long long>();
    if (showsChosenSet()) {
        generateFromSet(output, studentId);
        return;
    }
    if (m_classId.isEmpty()) {
        host().notify(QStringLiteral("Veuillez créer ou choisir une classe."));
        return;
    }
    // The set shown is another class's or period's: the cards are made from
    // the chosen ones, computed now.
    m_busy = true;
    // Shows the busy state at once, so that a second generation cannot start while the set is
    // being computed.
    refreshButtons();
    computeThen([this, output, studentId] {
        // Cleared first, as generateFromSet may stop early and then refreshes the buttons; if it
        // goes on, it sets the flag again.
        m_busy = false;
        generateFromSet(output, studentId);
    });
}

// Expects m_set to be the set of the chosen class and period. It makes sure there is something to
// generate, finds the pupil for a single card and sends the request.
void BulletinsPage::generateFromSet(CardOutput output, std::optional<long long> studentId)
{
    const bool wholeClass = output != CardOutput::StudentPdf;
    if (!m_set || m_model->rowCount() == 0) {
        host().notify(QStringLiteral("Aucun élève inscrit dans cette classe."));
        // Needed on the early exits, because generate may have disabled the buttons before the
        // computation.
        refreshButtons();
        return;
    }
    if (!wholeClass) {
        // The pupil chosen before a recomputation, when the new set has them.
        int row = -1;
        // Without an id the loop does not run, `row` stays -1 and the user is asked to choose. The
        // search covers the new set, where the pupil may be missing if the class has changed.
        for (int r = 0; r < m_model->rowCount() && studentId; ++r) {
            const Json* id = member(memberOrNull(m_model->bulletin(r), "student"), "id");
            if (id && id->is_number_integer() && id->get<long long>() == *studentId)
                row = r;
        }
        if (row < 0) {
            host().notify(QStringLiteral("Choisissez l’élève dans la liste de la classe choisie."));
            refreshButtons();
            return;
        }
        if (row != m_row) {
            // Normally brings choose(row) through the chosen signal. If the view already has that
            // row as current, no signal comes, and the direct call below catches up.
            m_list->setCurrentIndex(m_model->index(row));
            if (m_row != row)
                choose(row);
        }
    }
    // The request shares ownership of the set, so it stays alive even if a new one is computed
    // meanwhile. A whole class needs no single card and passes a null one.
    CardRequest request{output, m_set, wholeClass ? Json() : m_model->bulletin(m_row), m_format.toStdString()};
    m_busy = true;
    // From here until finishGeneration the generating buttons stay disabled.
    refreshButtons();
    if (wholeClass)
        showProgress(0, m_model->rowCount());
    // The progress callback reports cards done; the generation then ends in offerFile or in the
    // failure callback, and both lead to finishGeneration.
    host().backend().generateCards(
        std::move(request), this,
        [this, wholeClass](int done, int total) {
            // A single card shows no bar.
            if (wholeClass)
                showProgress(done, total);
        },
        [this, output](std::optional<GeneratedFile> file) { offerFile(output, std::move(file)); },
        [this](const QString& error) {
            showFailure(error);
            // Lifts the busy state after a failure too; otherwise the buttons would stay disabled.
            finishGeneration();
        });
}

// Offers the file for saving and reports the outcome, then has the host load again before the page
// is freed for the next generation.
void BulletinsPage::offerFile(CardOutput output, std::optional<GeneratedFile> file)
{
    // The bank has every card by now: the file comes only after it.
    SaveResult saved;
    // Without a file there is nothing to save and no dialog opens.
    if (file)
        saved = host().dialogs().saveFile(this, file->name, file->bytes);
    const QString success = successText(output);
    if (saved.outcome == SaveOutcome::Failed) {
        // The message still begins with the success text, as the cards are in the bank even though
        // the file could not be written.
        host().notifyFailure(success + QStringLiteral(" Le fichier n’a pas pu être écrit : ") + saved.error);
    } else if (saved.outcome == SaveOutcome::Saved && !saved.path.isEmpty()) {
        // The folder is the path without its last part: "/docs/classe.zip" gives "/docs".
        const QString folder = QFileInfo(saved.path).absolutePath();
        PageHost& frame = host();
        // The notice's button may be pressed much later. The action therefore captures the frame
        // and a guarded window pointer, which turns null if the window is destroyed, and not the
        // page.
        QPointer<QWidget> window = this->window();
        frame.notifyWithAction(success, QStringLiteral("Ouvrir le dossier"), [&frame, window, folder] {
            if (!frame.dialogs().openFolder(window, folder))
                frame.notifyFailure(QStringLiteral("Le dossier %1 ne peut pas être ouvert.").arg(folder));
        });
    } else {
        // Also reached when the user gives up the save dialog: the cards have been filed all the
        // same.
        host().notify(success);
    }
    // The page stays busy until the load calls back, so the next generation starts only then.
    host().load(this, [this] { finishGeneration(); });
}

// The common end of a generation, whether it succeeded, failed or was still waiting for its set.
// Hiding the bar does no harm if it was never shown.
void BulletinsPage::finishGeneration()
{
    m_busy = false;
    m_progress->hide();
    refreshButtons();
}

void BulletinsPage::showProgress(int done, int total)
{
    // Once every card is drawn, the bank files them before the file comes.
    m_progress->setFormat(done > 0 && done >= total
                              ? QStringLiteral("%v / %m bulletins — enregistrement dans la banque…")
                              : QStringLiteral("%v / %m bulletins"));
    // A range of 0 to 0 would turn the bar into an endless busy indicator, so the maximum is at
    // least 1.
    m_progress->setRange(0, std::max(1, total));
    // Set after the range, because QProgressBar ignores a value outside its current range: 25 of
    // 30 would be lost on a bar still set for 20.
    m_progress->setValue(done);
    m_progress->show();
}

}  // namespace kerovane::ui
