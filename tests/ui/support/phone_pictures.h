#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>

namespace kerovane::test {

// A picture of four quadrants: top left, top right, bottom left, bottom right.
QImage quadrantImage(int width, int height, QColor topLeft, QColor topRight, QColor bottomLeft, QColor bottomRight);

// The picture as a phone writes it: a JPEG whose first segment after the
// start marker is EXIF data recording `orientation` (1 to 8).
QByteArray phoneJpeg(const QImage& stored, int orientation);

// "data:image/jpeg;base64,…" of those bytes.
std::string jpegDataUri(const QByteArray& jpeg);

// Whether two colours differ by at most `tolerance` in each component (JPEG
// moves flat colours by a few levels).
bool nearColor(QColor a, QColor b, int tolerance = 16);

}  // namespace kerovane::test
