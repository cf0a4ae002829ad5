#pragma once

#include "ui/frame/page.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

class Form;
class ImagePicker;
class RecordBinding;
class ResponsiveGrid;

// The school record shown on every bulletin, its closure code and the
// recovery of that code.
class SchoolPage : public Page {
    Q_OBJECT
public:
    explicit SchoolPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;
    void setLayoutMode(LayoutMode mode) override;

    void saveSchool();
    void showCode();

private:
    TextField* addField(const QString& caption, const char* key, FieldType type);

    ResponsiveGrid* m_grid;
    Form* m_form;
    TextField* m_newCode;
    ImagePicker* m_logo;
    TextField* m_recoveryAnswer;
    Json m_school;  // the form: a copy of the school record with the edits
    RecordBinding* m_binding;
};

}  // namespace kerovane::ui
