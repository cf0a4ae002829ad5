/*
 * Makes test pictures whose orientation can be told from their corner colours, wraps them as JPEG
 * files with an EXIF orientation, and compares colours loosely enough for JPEG.
 */
#include "ui/support/phone_pictures.h"

#include <QBuffer>
#include <QPainter>

#include <cstdlib>

namespace kerovane::test {

QImage quadrantImage(int width, int height, QColor topLeft, QColor topRight, QColor bottomLeft, QColor bottomRight)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // The right and bottom parts take what the halving leaves: a width of 5 gives 2 and 3, so no
    // pixel stays unpainted.
    painter.fillRect(0, 0, width / 2, height / 2, topLeft);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, topRight);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, bottomLeft);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, bottomRight);
    return image;
}

QByteArray phoneJpeg(const QImage& stored, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG", 95);
    // Big-endian TIFF header, one directory of one entry: Orientation
    // (0x0112), SHORT, one value padded to four bytes; no next directory.
    QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    // The value takes two bytes, high byte first; the six zeros are its two bytes of padding and
    // the four-byte "no next directory".
    exif.append(char(0)).append(char(orientation)).append(QByteArray(6, '\0'));
    // A JPEG segment's length counts its own two bytes but not the marker: 32 + 2 = 34, written as
    // 0x00 0x22.
    const qsizetype length = exif.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(exif);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

std::string jpegDataUri(const QByteArray& jpeg)
{
    return "data:image/jpeg;base64," + jpeg.toBase64().toStdString();
}

bool nearColor(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace kerovane::test
