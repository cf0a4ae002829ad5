#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "common/json.h"

class QCheckBox;

namespace kerovane::ui {

class ColorField;
class ImagePicker;
class SelectField;
class TextField;

// Ties a form's fields to the keys of a JSON record: every edit of a field
// writes its value into the record at once, and `show` puts the record back
// into the fields. The record stays the page's own (the form's state between
// the edits and the save) and must outlive the binding.
class RecordBinding : public QObject {
    Q_OBJECT
public:
    // How a drop-down's chosen value enters the record.
    enum class Choice { Text, Integer };

    RecordBinding(Json& record, QObject* parent);

    // A text, number, date or password field: its value as text, a number
    // written with a point, a date as YYYY-MM-DD.
    void bind(std::string key, TextField* field);
    void bind(std::string key, SelectField* field, Choice choice = Choice::Text);
    // A picture as a data URI.
    void bind(std::string key, ImagePicker* field);
    // A colour as #rrggbb.
    void bind(std::string key, ColorField* field);
    // true or false; any value but an empty one shows it checked.
    void bind(std::string key, QCheckBox* box);

    // Shows the record in every field, a key it lacks as an empty field,
    // without reporting a change.
    void show() const;
    // The bound keys and their values, in the order they were bound (null
    // for a key the record lacks): what a save of the record sends.
    Json body() const;

signals:
    // A field's edit was written into the record.
    void edited(const std::string& key);

private:
    struct Binding {
        std::string key;
        std::function<void(const Json&)> show;
    };
    void add(std::string key, std::function<void(const Json&)> show);
    void write(const std::string& key, Json value);

    Json& m_record;
    std::vector<Binding> m_bindings;
};

}  // namespace kerovane::ui
