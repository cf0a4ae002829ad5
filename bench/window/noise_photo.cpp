/*
 * Fills a 176 × 176 image from the caller's random generator, compresses it to JPEG in memory and
 * returns it as base64 text. Each call moves the generator on, so successive photos differ.
 */
#include "window/noise_photo.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace kerovane::bench {

std::string noisePhotoDataUri(std::mt19937& random)
{
    QImage image(176, 176, QImage::Format_RGB32);
    std::uniform_int_distribution<int> channel(0, 255);
    const QRgb base = qRgb(channel(random), channel(random), channel(random));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // One diagonal in five keeps the base colour: x = 0, 5, 10 on row 0, then x = 4, 9, 14 on
        // row 1.
        for (int x = 0; x < image.width(); ++x)
            line[x] = (x + y) % 5 == 0 ? base : qRgb(channel(random), channel(random), channel(random));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return "data:image/jpeg;base64," + bytes.toBase64().toStdString();
}

}  // namespace kerovane::bench
