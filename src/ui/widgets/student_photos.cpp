/*
 * Serves a pupil's picture from the cache when it is there; otherwise pixmap() notes the request
 * in m_pending, starts one fetch and returns a null pixmap. Both the answer and the failure end in
 * `done`, which clears the note, hands the result to the cache and emits `arrived`, so that a
 * redraw asks again.
 */
#include "ui/widgets/student_photos.h"

#include "ui/backend.h"
#include "ui/widgets/photo_cache.h"

namespace kerovane::ui {

namespace {

QByteArray photoKey(std::int64_t studentId, std::int64_t version)
{
    return "student/" + QByteArray::number(qlonglong(studentId)) + '/' + QByteArray::number(qlonglong(version));
}

}  // namespace

StudentPhotos::StudentPhotos(Backend& backend, PhotoCache& cache, QObject* parent)
    : QObject(parent), m_backend(backend), m_cache(cache)
{
}

QPixmap StudentPhotos::pixmap(std::int64_t studentId, std::int64_t version, QSize size, qreal devicePixelRatio)
{
    const QByteArray key = photoKey(studentId, version);
    if (const std::optional<QPixmap> cached = m_cache.cached(key, size, PhotoCache::Fit::Cover, devicePixelRatio))
        return *cached;
    // Size and ratio belong to the request: photo 7 in version 3 gives "student/7/3@40x40@2", so
    // two sizes drawn at once are two fetches.
    const QByteArray wanted = key + '@' + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) +
                              '@' + QByteArray::number(devicePixelRatio);
    if (m_pending.contains(wanted))
        return {};
    m_pending.insert(wanted);
    ++m_fetches;
    auto done = [this, wanted, key, studentId, size, devicePixelRatio](const std::string& dataUri) {
        // Cleared before `arrived`: a slot that asks again at once must not find its own request
        // still pending.
        m_pending.remove(wanted);
        // Decoded now, once; a photo that does not decode is remembered as none.
        m_cache.pixmap(key, dataUri, size, PhotoCache::Fit::Cover, devicePixelRatio);
        emit arrived(studentId);
    };
    m_backend.send(
        {"/students/" + std::to_string(studentId) + "/photo", "GET", Json()}, this,
        [done](Json answer) {
            const Json* photo = answer.is_object() ? &answer["photo"] : nullptr;
            done(photo && photo->is_string() ? photo->get<std::string>() : std::string());
        },
        // The initials stay: a photo that cannot be read is drawn as none.
        [done](const QString&) { done(std::string()); });
    return {};
}

}  // namespace kerovane::ui
