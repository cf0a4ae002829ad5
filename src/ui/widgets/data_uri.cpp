/*
 * Turns picture files into data URIs for storing, and data URIs back into QImages for the screen.
 * The images functions do the encoding and decoding; the code here reads the file, picks the
 * decode call for the wanted fit and repacks the samples into Qt's pixel layout. A failed step
 * comes back as nullopt or as a null image, so callers have to test the result.
 */
#include "ui/widgets/data_uri.h"

#include <QFile>
#include <QMimeDatabase>

#include "images/data_uri.h"
#include "images/image_decode.h"

namespace kerovane::ui {

std::optional<QString> readPictureToStore(const QString& path, images::PictureUse use)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const std::string type = QMimeDatabase().mimeTypeForFileNameAndData(path, bytes).name().toStdString();
    const auto stored =
        images::pictureToStore(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), type, use);
    if (!stored)
        return std::nullopt;
    return QString::fromStdString(stored->dataUri());
}

QImage toQImage(const images::RawImage& raw)
{
    QImage picture(raw.width, raw.height, QImage::Format_ARGB32);
    const bool grey = raw.channels == 1;
    for (int row = 0; row < raw.height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
        // Colour samples are interleaved, but alpha is a separate plane with one byte per pixel.
        // With 3 channels and a width of 4, row 2, column 1 gives i = 9: colour from byte 27,
        // alpha from byte 9.
        const size_t start = static_cast<size_t>(row) * static_cast<size_t>(raw.width);
        for (int column = 0; column < raw.width; ++column) {
            const size_t i = start + static_cast<size_t>(column);
            const unsigned char* sample = &raw.pixels[i * static_cast<size_t>(raw.channels)];
            const int alpha = raw.alpha.empty() ? 255 : raw.alpha[i];
            line[column] =
                grey ? qRgba(sample[0], sample[0], sample[0], alpha) : qRgba(sample[0], sample[1], sample[2], alpha);
        }
    }
    // qRgba() packs straight alpha, so the pixels are written as plain ARGB32 and premultiplied
    // only once complete.
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

QImage decodePicture(std::string_view dataUri, QSize size, PictureFit fit)
{
    const auto content = images::decodeDataUri(dataUri);
    if (!content)
        return {};
    // An empty or negative size is raised to 1 by 1 before it reaches the decoder.
    const int width = std::max(1, size.width());
    const int height = std::max(1, size.height());
    std::optional<images::RawImage> raw;
    switch (fit) {
    case PictureFit::Stretch:
        raw = images::decodeImage(content->bytes, content->mediaType, width, height);
        break;
    case PictureFit::Cover:
        raw = images::decodeImageFilling(content->bytes, content->mediaType, width, height);
        break;
    case PictureFit::Contain:
        raw = images::decodeImageWithin(content->bytes, content->mediaType, width, height);
        break;
    }
    if (!raw)
        return {};
    return toQImage(*raw);
}

}  // namespace kerovane::ui
