#pragma once

#include <QWidget>

#include <map>

#include "ui/frame/page_entry.h"

class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;

namespace kerovane::ui {

// The brand block, the twelve navigation buttons and "À propos" under them.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    explicit Sidebar(PageTable pages, QWidget* parent = nullptr);

    // The active year's name ("Année scolaire" when empty).
    void setYearName(const QString& name);
    void setCurrent(const QString& key);
    // The navigation in one or two columns.
    void setColumns(int columns);

    QPushButton* button(const QString& key) const;
    QPushButton* aboutButton() const { return m_about; }
    QString yearText() const;

    static constexpr int kWidth = 280;

signals:
    void pageChosen(const QString& key);
    void aboutRequested();

private:
    QLabel* m_year;
    QGridLayout* m_nav;
    QButtonGroup* m_group;
    PageTable m_pages;
    std::map<QString, QPushButton*> m_buttons;
    QPushButton* m_about;
    int m_columns = 0;
};

}  // namespace kerovane::ui
