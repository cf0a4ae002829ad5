#pragma once

#include "ui/frame/page.h"

namespace kerovane::ui {

class Form;
class RecordBinding;
class SimpleTable;
class TextField;

// Creates academic years, chooses the active one and closes it with the
// closure code.
class YearsPage : public Page {
    Q_OBJECT
public:
    explicit YearsPage(PageHost& host, QWidget* parent = nullptr);

    void showState(const actions::WindowState& state) override;

    void createYear();
    void chooseYear(const QString& id);
    void closeYear(const QString& id);

private:
    TextField* m_name;
    Form* m_form;
    Json m_year;  // the form
    RecordBinding* m_binding;
    SimpleTable* m_table;
    QString m_code;  // the closure code typed on the open active year's row
};

}  // namespace kerovane::ui
