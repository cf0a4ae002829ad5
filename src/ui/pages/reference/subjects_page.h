/*
 * Declares the page that shows one class's subjects in a table and adds, modifies or deletes them
 * through a form.
 */
#pragma once

#include "ui/frame/page.h"

class QPushButton;

namespace kerovane::ui {

class Form;
class RecordBinding;
class SelectField;
class SimpleTable;
class TextField;

// The subjects of one class with their coefficients, teachers and order.
class SubjectsPage : public Page {
    Q_OBJECT
public:
    explicit SubjectsPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    void saveForm() override;
    void cancelEdit() override;

    void saveSubject();
    void editSubject(const Json& subject);
    void deleteSubject(const QString& id);

    QString chosenClass() const { return m_classId; }
    SimpleTable* table() const { return m_table; }

private:
    void showForm();
    void showTable();

    QWidget* m_closedNote;
    QWidget* m_formPanel;
    SelectField* m_class;
    TextField* m_name;
    TextField* m_coefficient;
    TextField* m_teacher;
    TextField* m_order;
    QPushButton* m_submit;
    QPushButton* m_cancel;
    Form* m_form;
    SimpleTable* m_table;
    // Kept as the decimal text of the id, and empty until a state with at least one class arrives.
    QString m_classId;  // the chosen class
    // Holds an "id" member only while an existing subject is being modified. m_binding is built on
    // this member, so call showForm after assigning it.
    Json m_subject;  // the form
    RecordBinding* m_binding;
};

}  // namespace kerovane::ui
