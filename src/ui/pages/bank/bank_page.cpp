/*
 * Runs the bank page: a search field, the table of cards and a note for an empty list. Typing
 * restarts m_delay, whose timeout calls fetch(); the answer replaces the model's entries, and the
 * model's reset updates the note. The table reports an action with its row number, and consult()
 * or remove() reads the entry at that row and calls the backend. m_yearId holds the year last
 * listed, so showState() fetches only when the year changes.
 */
#include "ui/pages/bank/bank_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "bulletins/file_names.h"
#include "common/error.h"
#include "common/values.h"
#include "images/data_uri.h"
#include "ui/backend.h"
#include "ui/dialogs.h"
#include "ui/frame/state_fields.h"
#include "ui/pages/bank/bank_list_model.h"
#include "ui/widgets/page_title.h"
#include "ui/widgets/panel.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// Typing waits this long after the last key before searching.
constexpr int kSearchDelayMs = 150;

// With the id "42", the suffix "/pdf" gives "/bulletin-bank/42/pdf", which consult() reads;
// without a suffix, "/bulletin-bank/42" is the path remove() deletes.
std::string entryPath(const Json& entry, const char* suffix = "")
{
    return "/bulletin-bank/" + fieldText(entry, "id").toStdString() + suffix;
}

}  // namespace

BankPage::BankPage(PageHost& host, QWidget* parent) : Page(host, parent)
{
    stack()->addWidget(new PageTitle(QStringLiteral("Banque de bulletin"),
                                     QStringLiteral("Tous les bulletins générés sont classés par année scolaire, "
                                                    "classe, trimestre et rang décroissant."),
                                     this));

    auto* searchPanel = new Panel(Panel::Direction::Vertical, this);
    m_search = new TextField(QStringLiteral("Recherche instantanée"), FieldType::Text, searchPanel);
    m_search->setObjectName(QStringLiteral("bankSearch"));
    m_search->setPlaceholder(QStringLiteral("Classe, trimestre, nom de l’élève..."));
    m_search->input()->setAccessibleName(m_search->caption());
    searchPanel->box()->addWidget(m_search);
    stack()->addWidget(searchPanel);

    m_delay = new QTimer(this);
    // Each change restarts the single countdown, so quick typing sends one request: keys at 0, 100
    // and 200 ms lead to one search at about 350 ms.
    m_delay->setSingleShot(true);
    m_delay->setInterval(kSearchDelayMs);
    // The field is read when the time is up, not when the key is pressed, so the search uses the
    // latest text.
    connect(m_delay, &QTimer::timeout, this, [this] { fetch(m_search->text()); });
    connect(m_search, &TextField::changed, this, [this] { m_delay->start(); });

    auto* tablePanel = new Panel(Panel::Direction::Vertical, this);
    tablePanel->setObjectName(QStringLiteral("bankPanel"));
    m_model = new BankListModel(this);
    m_table = new BankTableView(*m_model, tablePanel);
    tablePanel->box()->addWidget(m_table);
    m_empty = makeLabel(QStringLiteral("Aucun bulletin trouvé."), "emptyRow", tablePanel);
    m_empty->setObjectName(QStringLiteral("bankEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 14, 0, 6);
    tablePanel->box()->addWidget(m_empty);
    stack()->addWidget(tablePanel);
    // Tying the note to the reset means that whatever calls setEntries() keeps it right, with no
    // call needed in fetch().
    connect(m_model, &QAbstractItemModel::modelReset, this, &BankPage::showEmptyNote);
    connect(m_table, &BankTableView::actionTriggered, this, [this](int row, BankTableView::Action action) {
        if (action == BankTableView::Action::Consult)
            consult(row);
        else
            remove(row);
    });
    // No reset has happened yet, so the note is set by hand for the model that is still empty.
    showEmptyNote();
}

void BankPage::showState(const actions::WindowState& state)
{
    // Another year's bank is listed afresh with an empty search, whatever the
    // field holds. The first state is the page's opening, which also starts
    // one delayed search of what the field holds.
    const QString yearId = fieldText(state.activeYear, "id");
    // The optional tells "no state shown yet" from a year whose id reads as an empty text.
    const bool opening = !m_yearId.has_value();
    // The test of `opening` must come first: it keeps the empty optional from being dereferenced.
    if (opening || *m_yearId != yearId) {
        m_yearId = yearId;
        fetch(QString());
        if (opening)
            m_delay->start();
    }
}

void BankPage::focusSearch()
{
    m_search->input()->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next key typed replaces it.
    m_search->input()->selectAll();
}

void BankPage::fetch(const QString& search, std::function<void()> after)
{
    // Noted before the request leaves, so searches that fail are counted too.
    m_searches << search;
    // Encoding keeps signs such as "&" or "#" inside the search value: "A&B é" is sent as
    // "A%26B%20%C3%A9".
    const QByteArray query = QUrl::toPercentEncoding(search);
    host().backend().send(
        {"/bulletin-bank/list?search=" + query.toStdString(), "GET", Json()}, this,
        [this, after](Json entries) {
            m_model->setEntries(std::move(entries));
            if (after)
                after();
        },
        [this, after](const QString& error) {
            // The model is left alone on failure, so the table goes on showing the previous list;
            // `after` still runs, as its callers expect.
            showFailure(error);
            if (after)
                after();
        });
}

void BankPage::showEmptyNote()
{
    m_empty->setVisible(m_model->rowCount() == 0);
}

void BankPage::consult(int row)
{
    // The row arrives as a bare number, from the table or another caller, and entry() throws for
    // one that is out of the list.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const Json& entry = m_model->entry(row);
    host().backend().send(
        {entryPath(entry, "/pdf"), "GET", Json()}, this,
        [this](Json card) {
            const std::string name = fieldText(card, "student_name").toStdString();
            const QString fileName = QString::fromStdString("bulletin_" + bulletins::safeFileName(name) + ".pdf");
            images::DataUriContent content;
            try {
                // Decoding throws Error for content it refuses; it is caught here so that it ends
                // as a message on the page and does not escape from the callback.
                content = images::dataUriToBytes(fieldText(card, "pdf_data").toStdString());
            } catch (const Error& error) {
                showFailure(QString::fromStdString(error.what()));
                return;
            }
            const QByteArray bytes(content.bytes.data(), static_cast<qsizetype>(content.bytes.size()));
            const QString title = QStringLiteral("Bulletin — %1").arg(QString::fromStdString(name));
            if (host().dialogs().showPdf(this, title, bytes, fileName))
                return;
            // No viewer could be shown: the card is offered as a file instead.
            const SaveResult saved = host().dialogs().saveFile(this, fileName, bytes);
            // Only a failed save is reported; any other outcome ends without a message here.
            if (saved.outcome == SaveOutcome::Failed)
                showFailure(saved.error);
        },
        [this](const QString& error) { showFailure(error); });
}

void BankPage::remove(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const Json& entry = m_model->entry(row);
    const QString detail =
        QStringLiteral("%1 — %2, %3")
            .arg(fieldText(entry, "student_name"), fieldText(entry, "class_name"), fieldText(entry, "period"));
    if (!host().dialogs().confirm(this, QStringLiteral("Supprimer ce bulletin ?"), detail))
        return;
    // The row is not taken out of the model by hand: the list fetched after the answer replaces
    // it, and a failed deletion leaves the table as it was.
    host().backend().send(
        {entryPath(entry), "DELETE", Json()}, this,
        [this](Json) {
            host().notify(QStringLiteral("Bulletin supprimé."));
            // The list first, with the search as typed, then the state.
            fetch(m_search->text(), [this] { host().load(); });
        },
        [this](const QString& error) { showFailure(error); });
}

}  // namespace kerovane::ui
