#pragma once

#include <QByteArray>
#include <QObject>
#include <QPixmap>
#include <QSet>

#include <cstdint>

namespace kerovane::ui {

class Backend;
class PhotoCache;

// Pupils' photos for the window's lists: the state carries only whether a
// pupil has a photo and its version, so a photo is fetched by id the first
// time it is drawn, decoded once at the drawn size and kept in the bounded
// picture cache under (id, version). A photo changed by a save has a new
// version: the old picture is never shown again.
class StudentPhotos : public QObject {
    Q_OBJECT
public:
    StudentPhotos(Backend& backend, PhotoCache& cache, QObject* parent = nullptr);

    // The picture to draw, or a null pixmap while it is being fetched (the
    // caller draws the initials meanwhile and is told by `arrived`).
    QPixmap pixmap(std::int64_t studentId, std::int64_t version, QSize size, qreal devicePixelRatio);

    // Photos fetched so far (for tests and the benchmark).
    int fetchCount() const { return m_fetches; }

signals:
    // A photo asked for has come: what draws it should draw again.
    void arrived(std::int64_t studentId);

private:
    Backend& m_backend;
    PhotoCache& m_cache;
    QSet<QByteArray> m_pending;
    int m_fetches = 0;
};

}  // namespace kerovane::ui
