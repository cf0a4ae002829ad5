#pragma once

#include <string>

#include "common/json.h"
#include "ui/widgets/field.h"
#include "ui/widgets/photo_cache.h"

class QLabel;
class QPushButton;

namespace kerovane::ui {

class Dialogs;

// A caption, a chooser limited to image files, and, while the value is not
// empty, a framed preview of the picture. The chosen file is read whole into
// a data URI; closing the chooser without a choice changes nothing.
class ImagePicker : public Field {
    Q_OBJECT
public:
    ImagePicker(const QString& label, QSize previewSize, PhotoCache::Fit fit, Dialogs& dialogs, PhotoCache& cache,
                QWidget* parent = nullptr);

    // Shows a data URI (or nothing) without reporting a change.
    void setValue(const Json& value);
    const std::string& value() const { return m_value; }

    QPushButton* chooseButton() const { return m_choose; }
    QLabel* preview() const { return m_preview; }

    // What the button does.
    void choose();

signals:
    void changed(const QString& dataUri);

private:
    void showPreview();

    Dialogs& m_dialogs;
    PhotoCache& m_cache;
    QSize m_previewSize;
    PhotoCache::Fit m_fit;
    QPushButton* m_choose;
    QLabel* m_fileName;
    QLabel* m_preview;
    std::string m_value;
};

}  // namespace kerovane::ui
