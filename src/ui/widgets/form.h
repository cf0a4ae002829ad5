#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QPushButton;

namespace kerovane::ui {

class TextField;

// Submits a form by its submit button or by Enter in one of its fields, but
// only when every required field holds something (spaces count) and the
// submit button is enabled; otherwise the first empty required field shows
// the prompt for a missing value.
class Form : public QObject {
    Q_OBJECT
public:
    explicit Form(QObject* parent = nullptr);

    void addField(TextField* field);
    void setSubmitButton(QPushButton* button);

    // What the submit button and Enter do.
    void submit();

signals:
    void submitted();

private:
    std::vector<QPointer<TextField>> m_fields;
    QPointer<QPushButton> m_submit;
};

}  // namespace kerovane::ui
