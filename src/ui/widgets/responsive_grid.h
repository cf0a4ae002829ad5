#pragma once

#include <QWidget>

#include <vector>

class QGridLayout;

namespace kerovane::ui {

// A grid whose number of columns changes with the window's arrangement;
// items flow left to right, and a full-width item takes a row of its own.
class ResponsiveGrid : public QWidget {
    Q_OBJECT
public:
    explicit ResponsiveGrid(int columns, QWidget* parent = nullptr);

    void addWidget(QWidget* widget, bool fullWidth = false);
    void setColumns(int columns);
    int columns() const { return m_columns; }

private:
    void relayout();

    struct Item {
        QWidget* widget;
        bool fullWidth;
    };
    QGridLayout* m_grid;
    std::vector<Item> m_items;
    int m_columns;
};

// A grid of cards at least `minimumWidth` wide, as many per row as fit,
// the cards sharing the row's width.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    explicit CardGrid(int minimumWidth, QWidget* parent = nullptr);

    // Replaces the cards (the old ones are deleted).
    void setCards(const std::vector<QWidget*>& cards);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QGridLayout* m_grid;
    std::vector<QWidget*> m_cards;
    int m_minimumWidth;
    int m_columns = 1;
};

}  // namespace kerovane::ui
