#include "ui/widgets/data_uri.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>

#include "images/data_uri.h"

namespace kerovane::ui {

std::optional<QString> readFileAsDataUri(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const QString type = QMimeDatabase().mimeTypeForFileNameAndData(path, bytes).name();
    return QStringLiteral("data:%1;base64,%2").arg(type, QString::fromLatin1(bytes.toBase64()));
}

QImage decodeDataUri(std::string_view dataUri, QSize targetSize)
{
    constexpr std::string_view marker = ";base64,";
    if (dataUri.substr(0, 5) != "data:")
        return {};
    const size_t at = dataUri.find(marker);
    if (at == std::string_view::npos)
        return {};
    const std::string_view text = dataUri.substr(at + marker.size());
    QByteArray bytes =
        QByteArray::fromBase64(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (targetSize.isValid() && full.isValid() && full.width() > 2 * targetSize.width() &&
        full.height() > 2 * targetSize.height()) {
        // Enough to cover the target; a JPEG decoder then skips the detail.
        const QSize covering = full.scaled(targetSize * 2, Qt::KeepAspectRatioByExpanding);
        reader.setScaledSize(covering);
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

}  // namespace kerovane::ui
