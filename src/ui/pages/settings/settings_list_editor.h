#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "actions/settings_form.h"
#include "common/json.h"
#include "ui/frame/assessment_fields.h"
#include "ui/frame/layout_mode.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kerovane::ui {

class Form;
class SelectField;
class TextField;

// One of the two lists of the customisation form: a header row, one row per
// entry (a title, then a width and what the column shows, or the value
// printed beside it, then "Supprimer"), and the button that adds an entry. It shows what it is given
// and reports what the user does; the page applies the list rules.
class SettingsListEditor : public QWidget {
    Q_OBJECT
public:
    SettingsListEditor(actions::FormList list, const QString& caption, Form& form, QWidget* parent = nullptr);

    // Shows the entries (the list as the rules make it). An input being
    // typed in keeps what is typed until it is left, so a width typed digit
    // by digit is not rewritten under the cursor.
    void setEntries(const Json& entries);
    void setLayoutMode(LayoutMode mode);
    // The year's assessments, offered as what a column shows.
    void setAssessments(const std::vector<Assessment>& assessments);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    TextField* titleInput(int row) const;
    TextField* widthInput(int row) const;  // columns only
    SelectField* keyInput(int row) const;  // summary rows only
    SelectField* sourceInput(int row) const;  // columns only
    QPushButton* removeButton(int row) const;
    QPushButton* addButton() const { return m_add; }

signals:
    void edited(int row, const QString& key, const Json& value);
    void removed(int row);
    void added();
    // An input was left: the page shows the lists again, as the rules make them.
    void inputLeft();

private:
    struct Row {
        QWidget* widget;
        QBoxLayout* layout;
        TextField* title;
        TextField* width;
        SelectField* source;
        SelectField* key;
        QPushButton* remove;
    };
    Row makeRow(int index);
    void arrange(Row& row);
    void fill(Row& row, const Json& entry, bool keepTyped);
    void fillSource(Row& row, const Json& entry);

    actions::FormList m_list;
    Form& m_form;
    LayoutMode m_mode = LayoutMode::Wide;
    QWidget* m_header;
    QVBoxLayout* m_rowsBox;
    std::vector<Row> m_rows;
    std::vector<Assessment> m_assessments;
    Json m_entries = Json::array();
    QPushButton* m_add;
};

}  // namespace kerovane::ui
