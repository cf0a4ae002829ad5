#include "ui/widgets/photo_cache.h"

#include <QCryptographicHash>
#include <QPainter>

#include "ui/widgets/data_uri.h"

namespace kerovane::ui {

PhotoCache::PhotoCache(qsizetype maxBytes) : m_cache(maxBytes)
{
}

QByteArray PhotoCache::keyOf(std::string_view dataUri)
{
    return QCryptographicHash::hash(QByteArrayView(dataUri.data(), static_cast<qsizetype>(dataUri.size())),
                                    QCryptographicHash::Sha1);
}

namespace {

QByteArray sizedKey(const QByteArray& key, QSize size, PhotoCache::Fit fit, qreal devicePixelRatio)
{
    QByteArray cacheKey = key;
    cacheKey.append(QStringLiteral("/%1x%2/%3/%4")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(fit == PhotoCache::Fit::Cover ? 'c' : 'f')
                        .arg(devicePixelRatio)
                        .toLatin1());
    return cacheKey;
}

}  // namespace

std::optional<QPixmap> PhotoCache::cached(const QByteArray& key, QSize size, Fit fit, qreal devicePixelRatio)
{
    if (QPixmap* found = m_cache.object(sizedKey(key, size, fit, devicePixelRatio)))
        return *found;
    return std::nullopt;
}

QPixmap PhotoCache::pixmap(const QByteArray& key, std::string_view dataUri, QSize size, Fit fit, qreal devicePixelRatio)
{
    const QByteArray cacheKey = sizedKey(key, size, fit, devicePixelRatio);
    if (QPixmap* cached = m_cache.object(cacheKey))
        return *cached;

    ++m_decodes;
    const QSize pixels = size * devicePixelRatio;
    const QImage image = decodeDataUri(dataUri, pixels);
    QPixmap result;
    if (!image.isNull()) {
        const QImage scaled =
            image.scaled(pixels, fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
                         Qt::SmoothTransformation);
        QImage drawn = scaled;
        if (fit == Fit::Cover) {
            // Centre crop to the square.
            drawn = scaled.copy((scaled.width() - pixels.width()) / 2, (scaled.height() - pixels.height()) / 2,
                                pixels.width(), pixels.height());
        }
        result = QPixmap::fromImage(drawn);
        result.setDevicePixelRatio(devicePixelRatio);
    }
    // A picture that does not decode is remembered too, so it is not tried again.
    const qsizetype cost = std::max<qsizetype>(1, qsizetype(result.width()) * result.height() * 4);
    m_cache.insert(cacheKey, new QPixmap(result), cost);
    return result;
}

}  // namespace kerovane::ui
