/*
 * Decodes pictures into pixmaps and keeps them within a byte budget, the least recently used going
 * first. A caller can compute the content key once, try `cached` for a picture that is ready, and
 * call `pixmap` when it may have to be decoded. Both look under the same extended key, so one
 * picture drawn at two sizes takes two entries.
 */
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

// Adds the drawing parameters to the content key: 40 by 40, Cover, at ratio 1.5 appends
// "/40x40/c/1.5".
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
    // The core's decoder, as the printed card's: turned and cropped alike.
    QImage image = decodePicture(dataUri, pixels, fit == Fit::Cover ? PictureFit::Cover : PictureFit::Contain);
    QPixmap result;
    if (!image.isNull()) {
        // A picture smaller than its place is enlarged to fill it.
        if (image.width() < pixels.width() && image.height() < pixels.height())
            image = image.scaled(pixels, fit == Fit::Cover ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        result = QPixmap::fromImage(image);
        // Makes Qt draw 60 pixels at ratio 1.5 as 40 logical ones.
        result.setDevicePixelRatio(devicePixelRatio);
    }
    // A picture that does not decode is remembered too, so it is not tried again.
    const qsizetype cost = std::max<qsizetype>(1, qsizetype(result.width()) * result.height() * 4);
    // The cache owns the copy and deletes it at once if its cost exceeds the budget, so `result`
    // is what gets returned. A 60 by 60 picture costs 14400, a null one 1.
    m_cache.insert(cacheKey, new QPixmap(result), cost);
    return result;
}

}  // namespace kerovane::ui
