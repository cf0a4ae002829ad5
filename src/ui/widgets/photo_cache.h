#pragma once

#include <QByteArray>
#include <QCache>
#include <QPixmap>

#include <optional>
#include <string_view>

namespace kerovane::ui {

// Pictures of data URIs (pupil photos, the school logo), each decoded once
// and kept by its content: a reload that brings the same photos again costs
// no decoding. Keyed by a hash of the data URI and the drawn size.
class PhotoCache {
public:
    enum class Fit {
        Cover,  // fills the square, cropped
        Contain,  // fits inside the square, whole
    };

    explicit PhotoCache(qsizetype maxBytes = 96 * 1024 * 1024);

    // The content key of a data URI (computing it reads the whole text, so
    // callers that draw the same photo often keep it).
    static QByteArray keyOf(std::string_view dataUri);

    // The picture drawn at `size` logical pixels for a screen of
    // `devicePixelRatio`; a null pixmap when the data URI holds no picture.
    QPixmap pixmap(const QByteArray& key, std::string_view dataUri, QSize size, Fit fit, qreal devicePixelRatio = 1.0);

    // The picture already decoded for these, if any.
    std::optional<QPixmap> cached(const QByteArray& key, QSize size, Fit fit, qreal devicePixelRatio = 1.0);

    // Decodings done so far (for tests and the benchmark).
    int decodeCount() const { return m_decodes; }

private:
    QCache<QByteArray, QPixmap> m_cache;
    int m_decodes = 0;
};

}  // namespace kerovane::ui
