#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QPushButton;

namespace kerovane::ui {

class TextField;

// Submits a form by its submit button or by Enter in one of its fields, but
// only when every required field holds something other than white space
// (no-break spaces included: the store refuses such a name as well), every
// field holds an acceptable value, and the submit button is enabled;
// otherwise the first empty required field shows the prompt for a missing
// value, or the first unacceptable one takes the focus and `refused` says why.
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
    // A field holds a value the form cannot send (a number field holding
    // text): the message names it; nothing is submitted.
    void refused(const QString& message);

private:
    std::vector<QPointer<TextField>> m_fields;
    QPointer<QPushButton> m_submit;
};

}  // namespace kerovane::ui
