#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

#include "ui/frame/assessment_fields.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kerovane::ui {

class TextField;

// The year's assessments (DS 1, DS 2, Examen): add one, rename it, change
// its weight, move it, remove it. It checks what is typed and reports what
// the user asks for; the grade page sends it and shows the list again.
class AssessmentsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AssessmentsDialog(QWidget* parent = nullptr);

    // Shows the list, keeping the assessment chosen while it is still there.
    void setAssessments(const std::vector<Assessment>& assessments);
    // The list may not change (a closed year).
    void setReadOnly(bool readOnly);

    QListWidget* list() const { return m_list; }
    TextField* titleField() const { return m_title; }
    TextField* weightField() const { return m_weight; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* updateButton() const { return m_update; }
    QPushButton* upButton() const { return m_up; }
    QPushButton* downButton() const { return m_down; }
    QPushButton* removeButton() const { return m_remove; }
    QLabel* problemLabel() const { return m_problem; }

signals:
    void addRequested(const QString& title, double weight);
    void updateRequested(std::int64_t id, const QString& title, double weight);
    void orderRequested(const std::vector<std::int64_t>& ids);
    void removeRequested(std::int64_t id);

private:
    // The title and weight typed, or none after saying what is wrong.
    bool readFields(QString& title, double& weight);
    int chosenRow() const;
    void showChosen();
    void move(int step);
    void showButtons();

    std::vector<Assessment> m_assessments;
    QListWidget* m_list;
    TextField* m_title;
    TextField* m_weight;
    QLabel* m_problem;
    QPushButton* m_add;
    QPushButton* m_update;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_remove;
    bool m_readOnly = false;
};

// A weight as the list shows it: "coefficient 2", "coefficient 0,5".
QString weightText(double weight);

}  // namespace kerovane::ui
