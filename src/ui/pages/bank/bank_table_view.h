#pragma once

#include <QTableView>

namespace kerovane::ui {

class BankListModel;

// The bank's table: a header row and one row per entry, the "Actions" cell
// drawing "Consulter" and "Supprimer" without a widget per row. The view is
// as tall as its rows up to a screenful and scrolls inside beyond. From the
// keyboard, Enter consults the current entry and Delete removes it.
class BankTableView : public QTableView {
    Q_OBJECT
public:
    enum class Action { Consult, Remove };

    explicit BankTableView(BankListModel& model, QWidget* parent = nullptr);

    // Where an action's button of `row` lies, in the viewport.
    QRect actionRect(int row, Action action) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void actionTriggered(int row, BankTableView::Action action);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();
    void fitHeight();

    BankListModel& m_model;
};

}  // namespace kerovane::ui
