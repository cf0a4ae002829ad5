#pragma once

#include <cstdint>
#include <string>

#include "ui/frame/page.h"
#include "ui/widgets/text_field.h"

class QPushButton;

namespace kerovane::ui {

class Form;
class ImagePicker;
class StudentSheetsPanel;
class RecordBinding;
class ResponsiveGrid;
class SelectField;
class StudentListModel;
class StudentListView;

// Registers pupils (with an optional square photo), edits them, enrols them
// in classes and lists every pupil as a card.
class StudentsPage : public Page {
    Q_OBJECT
public:
    explicit StudentsPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    void saveForm() override;
    void focusSearch() override;
    void cancelEdit() override;
    void setLayoutMode(LayoutMode mode) override;

    void saveStudent();
    void editStudent(const QString& id);
    void enrollStudent(const QString& studentId, const QString& classId);
    void deleteStudent(const QString& id);
    // Spreadsheets: a list chosen, checked in a dialog, then imported; the
    // chosen class's list, or its grade sheet, written where the user says.
    void importList();
    void exportClassList();
    void exportGradeSheet();

    StudentListView* list() const { return m_list; }
    StudentSheetsPanel* sheets() const { return m_sheets; }

private:
    // Fills the form's photo once the edited pupil's has been read.
    void fetchPhotoOf(std::int64_t studentId);
    bool isEditing(std::int64_t studentId) const;
    TextField* addField(const QString& caption, const char* key, FieldType type = FieldType::Text);
    Json emptyStudent() const;
    Json firstClassId() const;
    void showForm();
    void writeSheet(const std::string& path, Json body, const QString& done);

    QWidget* m_closedNote;
    QWidget* m_formPanel;
    TextField* m_search;
    ResponsiveGrid* m_grid;
    Form* m_form;
    TextField* m_matricule;
    SelectField* m_gender;
    SelectField* m_class;
    ImagePicker* m_photo;
    QPushButton* m_submit;
    QPushButton* m_cancel;
    StudentListModel* m_model;
    StudentListView* m_list;
    StudentSheetsPanel* m_sheets;
    Json m_student;  // the form; no "photo" while the edited pupil's is on its way
    RecordBinding* m_binding;
    bool m_saveWhenPhotoComes = false;
};

}  // namespace kerovane::ui
