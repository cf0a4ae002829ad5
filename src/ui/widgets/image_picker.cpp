/*
 * Turns a chosen file into a data URI on a pool thread and keeps it in m_value, from which the
 * preview is drawn. Each choice has its own watcher, and m_preparing points to the current one. A
 * later choice or a call of setValue() changes m_preparing, so an older result is dropped when it
 * arrives, although its task still runs to the end.
 */
#include "ui/widgets/image_picker.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QThreadPool>

#include <memory>

#include "ui/dialogs.h"
#include "ui/widgets/button.h"
#include "ui/widgets/data_uri.h"
#include "ui/widgets/panel.h"

namespace kerovane::ui {

// The dialogs and the cache are kept by reference and must outlive the picker.
ImagePicker::ImagePicker(const QString& label, images::PictureUse use, QSize previewSize, PhotoCache::Fit fit,
                         Dialogs& dialogs, PhotoCache& cache, QWidget* parent)
    : Field(label, parent), m_use(use), m_dialogs(dialogs), m_cache(cache), m_previewSize(previewSize), m_fit(fit)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_choose = makeButton(QStringLiteral("Choisir une image"), ButtonKind::Plain, ButtonSize::Normal,
                          QStringLiteral("chooseImage"), row);
    m_fileName = makeLabel(QStringLiteral("Aucun fichier choisi"), "muted", row);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    m_fileName->setWordWrap(false);
    layout->addWidget(m_choose);
    layout->addWidget(m_fileName, 1);
    // The row goes into the column, but the button is the focus target, so the ring surrounds the
    // button alone.
    addInput(row, m_choose);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setProperty("role", QStringLiteral("imagePreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->hide();
    column()->addWidget(m_preview, 0, Qt::AlignLeft);
    connect(m_choose, &QPushButton::clicked, this, &ImagePicker::choose);
}

void ImagePicker::setValue(const Json& value)
{
    // The record shown changed: a choice still being prepared was for the previous one.
    if (m_preparing) {
        // Clearing the pointer is what makes the pending result void: its handler compares it with
        // its own watcher.
        m_preparing = nullptr;
        if (m_value.empty())
            m_fileName->setText(QStringLiteral("Aucun fichier choisi"));
    }
    // Anything but a string, null included, counts as no picture.
    std::string text = value.is_string() ? value.get<std::string>() : std::string();
    if (text == m_value)
        return;
    m_value = std::move(text);
    if (m_value.empty())
        m_fileName->setText(QStringLiteral("Aucun fichier choisi"));
    showPreview();
}

void ImagePicker::choose()
{
    const auto path = m_dialogs.chooseFile(this, FileKind::Image);
    if (!path)
        return;
    // Reducing a 12-megapixel photo takes a moment: done on a pool thread,
    // so the window stays live meanwhile.
    using Result = std::optional<QString>;
    auto* watcher = new QFutureWatcher<Result>(this);
    m_preparing = watcher;
    const QString previousName = m_fileName->text();
    m_fileName->setText(QStringLiteral("Préparation de l’image…"));
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, previousName, name = QFileInfo(*path).fileName()] {
                // Deletion is deferred because this runs inside the watcher's own signal and its
                // result is still read below.
                watcher->deleteLater();
                if (m_preparing != watcher)
                    return;
                m_preparing = nullptr;
                const Result uri = watcher->result();
                // Without a result, the value and the preview stay as they were and no change is
                // reported.
                if (!uri) {
                    m_fileName->setText(previousName);
                    m_dialogs.alert(this,
                                    QStringLiteral(
                                        "Ce fichier n’est pas une image PNG ou JPEG lisible. Choisissez-en un autre."));
                    return;
                }
                m_value = uri->toStdString();
                m_fileName->setText(name);
                showPreview();
                emit changed(*uri);
            });
    // Qt's pool takes a copyable task; the promise is not.
    auto promise = std::make_shared<QPromise<Result>>();
    // The future is set only after the connection above, so a task that ends at once is still
    // noticed.
    watcher->setFuture(promise->future());
    // The task captures the promise, the path and the use but not the picker, so it may finish
    // after the picker is gone. The watcher is the picker's child and lives in its thread, where
    // the result is handled.
    QThreadPool::globalInstance()->start([promise, file = *path, use = m_use] {
        promise->start();
        promise->addResult(readPictureToStore(file, use));
        promise->finish();
    });
}

void ImagePicker::showPreview()
{
    if (m_value.empty()) {
        m_preview->clear();
        m_preview->hide();
        return;
    }
    // The device pixel ratio goes along with the logical size, so the cache can supply a picture
    // for the screen's density.
    const QPixmap picture =
        m_cache.pixmap(PhotoCache::keyOf(m_value), m_value, m_previewSize, m_fit, devicePixelRatioF());
    m_preview->setPixmap(picture);
    // The frame keeps the preview's size even when the picture is narrower.
    m_preview->setFixedSize(m_previewSize + QSize(10, 10));
    m_preview->show();
}

}  // namespace kerovane::ui
