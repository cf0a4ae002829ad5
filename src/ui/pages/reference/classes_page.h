#pragma once

#include "ui/frame/page.h"

class QLabel;
class QPushButton;

namespace kerovane::ui {

class CardGrid;
class Form;
class RecordBinding;
class TextField;

// The classes of the active year, shown as folders, with their form and an
// instant search.
class ClassesPage : public Page {
    Q_OBJECT
public:
    explicit ClassesPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    void saveForm() override;
    void focusSearch() override;
    void cancelEdit() override;

    void saveClass();
    void editClass(const Json& schoolClass);
    void deleteClass(const QString& id);

    // The classes kept by the search, in folder order.
    static Json visibleClasses(const Json& classes, const QString& search);

private:
    void showForm();
    void showFolders();

    QLabel* m_closedNote;
    QWidget* m_formPanel;
    TextField* m_name;
    TextField* m_cycle;
    TextField* m_order;
    QPushButton* m_submit;
    QPushButton* m_cancel;
    Form* m_form;
    TextField* m_search;
    CardGrid* m_folders;
    Json m_class;  // the form
    RecordBinding* m_binding;
};

}  // namespace kerovane::ui
