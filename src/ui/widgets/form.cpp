#include "ui/widgets/form.h"

#include <QPushButton>

#include <algorithm>

#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// White space as the store trims it, the byte-order mark included.
bool isBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); });
}

}  // namespace

Form::Form(QObject* parent) : QObject(parent)
{
}

void Form::addField(TextField* field)
{
    m_fields.emplace_back(field);
    connect(field, &TextField::submitted, this, &Form::submit);
}

void Form::setSubmitButton(QPushButton* button)
{
    m_submit = button;
    connect(button, &QPushButton::clicked, this, &Form::submit);
}

void Form::submit()
{
    // Enter does not submit a form whose submit button is disabled.
    if (m_submit && !m_submit->isEnabled())
        return;
    for (const auto& field : m_fields) {
        if (field && field->isRequired() && isBlank(field->text())) {
            field->showMissingValuePrompt();
            return;
        }
    }
    for (const auto& field : m_fields) {
        if (field && !field->problem().isEmpty()) {
            field->setFocus();
            emit refused(field->problem());
            return;
        }
    }
    emit submitted();
}

}  // namespace kerovane::ui
