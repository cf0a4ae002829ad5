#pragma once

#include <QString>

#include <utility>
#include <vector>

#include "common/json.h"
#include "ui/frame/layout_mode.h"
#include "ui/widgets/panel.h"

class QBoxLayout;
class QPushButton;

namespace kerovane::ui {

class SelectField;

// The pupils page's road to spreadsheets: a list imported, a class's list or
// its grade sheet for a period exported. It only asks; the page acts.
class StudentSheetsPanel : public Panel {
    Q_OBJECT
public:
    explicit StudentSheetsPanel(QWidget* parent = nullptr);

    // The classes of the active year (name, id); the chosen one stays chosen
    // while it exists, else the first one is.
    void setClasses(const std::vector<std::pair<QString, QString>>& classes);
    // The buttons side by side in a wide window, one under the other in a
    // narrower one; the two choices too in a narrow one.
    void setLayoutMode(LayoutMode mode);
    // Importing changes data: not while the year is closed. Exports stay.
    void setYearClosed(bool closed);

    // The chosen class's id (empty without classes), its name, the period.
    QString classId() const;
    QString className() const;
    QString period() const;

    QPushButton* importButton() const { return m_import; }
    QPushButton* exportListButton() const { return m_exportList; }
    QPushButton* exportGradesButton() const { return m_exportGrades; }

signals:
    void importRequested();
    void exportListRequested();
    void exportGradesRequested();

private:
    QBoxLayout* m_choices;
    QBoxLayout* m_buttons;
    SelectField* m_class;
    SelectField* m_period;
    QPushButton* m_import;
    QPushButton* m_exportList;
    QPushButton* m_exportGrades;
};

}  // namespace kerovane::ui
