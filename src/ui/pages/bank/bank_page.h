#pragma once

#include "ui/frame/page.h"
#include "ui/pages/bank/bank_table_view.h"

class QLabel;
class QTimer;

namespace kerovane::ui {

class BankListModel;
class TextField;

// The bulletin bank of the active year: an instant search, the list of
// stored cards (fetched without their PDFs), a card's PDF fetched and shown
// in a window when it is consulted, and deletion, allowed in a closed year.
class BankPage : public Page {
    Q_OBJECT
public:
    explicit BankPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    void focusSearch() override;

    void consult(int row);
    void remove(int row);

    BankListModel& model() const { return *m_model; }
    BankTableView* table() const { return m_table; }
    // The list requests sent so far, and the search text of each.
    const QStringList& searchesSent() const { return m_searches; }

private:
    // Replaces the list by the entries matching `search`; `after` runs once
    // it is answered, whatever the outcome.
    void fetch(const QString& search, std::function<void()> after = {});
    void showEmptyNote();

    TextField* m_search;
    QTimer* m_delay;
    BankListModel* m_model;
    BankTableView* m_table;
    QLabel* m_empty;
    QStringList m_searches;
    std::optional<QString> m_yearId;
};

}  // namespace kerovane::ui
