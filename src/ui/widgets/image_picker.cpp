#include "ui/widgets/image_picker.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/dialogs.h"
#include "ui/widgets/button.h"
#include "ui/widgets/data_uri.h"
#include "ui/widgets/panel.h"

namespace kerovane::ui {

ImagePicker::ImagePicker(const QString& label, QSize previewSize, PhotoCache::Fit fit, Dialogs& dialogs,
                         PhotoCache& cache, QWidget* parent)
    : Field(label, parent), m_dialogs(dialogs), m_cache(cache), m_previewSize(previewSize), m_fit(fit)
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
    const auto uri = readFileAsDataUri(*path);
    if (!uri)
        return;
    m_value = uri->toStdString();
    m_fileName->setText(QFileInfo(*path).fileName());
    showPreview();
    emit changed(*uri);
}

void ImagePicker::showPreview()
{
    if (m_value.empty()) {
        m_preview->clear();
        m_preview->hide();
        return;
    }
    const QPixmap picture =
        m_cache.pixmap(PhotoCache::keyOf(m_value), m_value, m_previewSize, m_fit, devicePixelRatioF());
    m_preview->setPixmap(picture);
    // The frame keeps the preview's size even when the picture is narrower.
    m_preview->setFixedSize(m_previewSize + QSize(10, 10));
    m_preview->show();
}

}  // namespace kerovane::ui
