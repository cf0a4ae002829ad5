#pragma once

#include <QStringList>

#include <vector>

#include "ui/widgets/panel.h"

class QTableWidget;

namespace kerovane::ui {

// One cell of a SimpleTable: a text, or a widget (buttons, a badge...).
struct TableCell {
    QString text;
    QWidget* widget = nullptr;
    bool bold = false;
    bool marked = false;  // tinted: the row of the record being edited

    static TableCell plain(const QString& text) { return {text, nullptr, false, false}; }
    static TableCell strong(const QString& text) { return {text, nullptr, true, false}; }
    static TableCell of(QWidget* widget) { return {QString(), widget, false, false}; }
    TableCell& markedIf(bool condition)
    {
        marked = condition;
        return *this;
    }
};

// A panel holding a table: a header row, one row per entry, the columns
// sharing the width and the table scrolling sideways when its content is
// wider. It is as tall as its rows, so the page scrolls, not the table.
// Without rows it shows one row "Aucune donnée." across every column, unless
// that row is switched off.
class SimpleTable : public Panel {
    Q_OBJECT
public:
    explicit SimpleTable(const QStringList& headers, QWidget* parent = nullptr);

    void setRows(std::vector<std::vector<TableCell>> rows);
    void setEmptyRowShown(bool shown);

    // The number of entries shown (the "Aucune donnée." row is none).
    int rowCount() const { return m_rows; }
    QString cellText(int row, int column) const;
    QWidget* cellWidget(int row, int column) const;
    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table;
    int m_columns;
    int m_rows = 0;
    bool m_emptyRowShown = true;
};

}  // namespace kerovane::ui
