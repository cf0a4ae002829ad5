/*
 * Each `bind` sets up both directions for one key: a connection that carries the field's edits to
 * `write`, and a stored function that `show` calls to load the field. `write` updates the record
 * before it emits `edited`, and `body` reads the record, not the fields. Loading has to stay
 * silent, or it would write back into the record it reads.
 */
#include "ui/widgets/record_binding.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include <utility>

#include "common/values.h"
#include "ui/widgets/color_field.h"
#include "ui/widgets/image_picker.h"
#include "ui/widgets/select_field.h"
#include "ui/widgets/text_field.h"

namespace kerovane::ui {

namespace {

// A drop-down's entries hold text: a number shows as the entry of its digits.
QString choiceText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(shortestNumberText(value.get<double>()));
    // Null, booleans and the rest give an empty text.
    return {};
}

}  // namespace

RecordBinding::RecordBinding(Json& record, QObject* parent) : QObject(parent), m_record(record)
{
}

// The connection's lambda copies `key`, so the `add` that moves it away has to come last. The
// stored function keeps a bare pointer: the field must be alive whenever `show` runs.
void RecordBinding::bind(std::string key, TextField* field)
{
    connect(field, &TextField::changed, this, [this, key](const QString& value) { write(key, value.toStdString()); });
    add(std::move(key), [field](const Json& value) { field->setValue(value); });
}

void RecordBinding::bind(std::string key, SelectField* field, Choice choice)
{
    connect(field, &SelectField::changed, this, [this, key, choice](const QVariant& value) {
        // The text "12" is stored as the number 12; text that is no number, empty included,
        // becomes 0.
        if (choice == Choice::Integer)
            write(key, value.toString().toLongLong());
        else
            write(key, value.toString().toStdString());
    });
    add(std::move(key), [field](const Json& value) { field->setValue(choiceText(value)); });
}

void RecordBinding::bind(std::string key, ImagePicker* field)
{
    connect(field, &ImagePicker::changed, this, [this, key](const QString& uri) { write(key, uri.toStdString()); });
    add(std::move(key), [field](const Json& value) { field->setValue(value); });
}

void RecordBinding::bind(std::string key, ColorField* field)
{
    connect(field, &ColorField::changed, this, [this, key](const QString& value) { write(key, value.toStdString()); });
    add(std::move(key), [field](const Json& value) { field->setValue(value); });
}

void RecordBinding::bind(std::string key, QCheckBox* box)
{
    connect(box, &QCheckBox::toggled, this, [this, key](bool checked) { write(key, checked); });
    add(std::move(key), [box](const Json& value) {
        // `setChecked` emits `toggled`, which would replace a non-boolean value in the record,
        // such as a text, by true or false.
        const QSignalBlocker quiet(box);
        box->setChecked(!isEmptyValue(&value));
    });
}

void RecordBinding::show() const
{
    for (const Binding& binding : m_bindings)
        binding.show(memberOrNull(m_record, binding.key));
}

Json RecordBinding::body() const
{
    Json body = Json::object();
    for (const Binding& binding : m_bindings)
        body[binding.key] = memberOrNull(m_record, binding.key);
    return body;
}

void RecordBinding::add(std::string key, std::function<void(const Json&)> show)
{
    m_bindings.push_back({std::move(key), std::move(show)});
}

void RecordBinding::write(const std::string& key, Json value)
{
    m_record[key] = std::move(value);
    emit edited(key);
}

}  // namespace kerovane::ui
