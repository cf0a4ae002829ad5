#pragma once

#include <QPointer>

#include <string>

#include "common/json.h"
#include "images/stored_picture.h"
#include "ui/widgets/field.h"
#include "ui/widgets/photo_cache.h"

class QFutureWatcherBase;
class QLabel;
class QPushButton;

namespace kerovane::ui {

class Dialogs;

// A caption, a chooser limited to PNG and JPEG files, and, while the value is
// not empty, a framed preview of the picture. The chosen file becomes the
// data URI of the picture as it is stored for its use (upright, reduced,
// re-encoded: images::pictureToStore), prepared away from the interface
// thread; a file that holds no such picture is refused with a message, and
// closing the chooser without a choice changes nothing.
class ImagePicker : public Field {
    Q_OBJECT
public:
    ImagePicker(const QString& label, images::PictureUse use, QSize previewSize, PhotoCache::Fit fit, Dialogs& dialogs,
                PhotoCache& cache, QWidget* parent = nullptr);

    // Shows a data URI (or nothing) without reporting a change.
    void setValue(const Json& value);
    const std::string& value() const { return m_value; }

    QPushButton* chooseButton() const { return m_choose; }
    QLabel* preview() const { return m_preview; }

    // What the button does.
    void choose();

    // A chosen file is still being prepared (`changed` comes once it is).
    bool isPreparing() const { return !m_preparing.isNull(); }

signals:
    void changed(const QString& dataUri);

private:
    void showPreview();

    images::PictureUse m_use;
    Dialogs& m_dialogs;
    PhotoCache& m_cache;
    QSize m_previewSize;
    PhotoCache::Fit m_fit;
    QPushButton* m_choose;
    QLabel* m_fileName;
    QLabel* m_preview;
    std::string m_value;
    QPointer<QFutureWatcherBase> m_preparing;  // the choice being prepared; a later one replaces it
};

}  // namespace kerovane::ui
