#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <string_view>

#include "images/stored_picture.h"

namespace kerovane::images {
struct RawImage;
}

namespace kerovane::ui {

// The picture of a chosen file as it is stored (images::pictureToStore:
// upright, reduced to its use, re-encoded) as a data URI; nothing when the
// file cannot be read or holds no PNG or JPEG picture. Slow for a large
// photo: run it away from the interface thread.
std::optional<QString> readPictureToStore(const QString& path, images::PictureUse use);

// How a decoded picture takes the size asked for.
enum class PictureFit {
    Stretch,  // reduced to at most the size, whatever its proportions (as a PDF stretches it to its box)
    Cover,  // cropped around its centre to the size's proportions, then reduced to at most the size
    Contain,  // reduced to fit inside the size, proportions kept
};

// The picture of a data URI, decoded by the same decoder as the printed
// card's (an EXIF orientation applied alike), so the screen never shows a
// picture otherwise than the paper; never larger than `size` nor than the
// picture itself. A null image when it holds no picture that prints.
QImage decodePicture(std::string_view dataUri, QSize size, PictureFit fit);

// Decoded pixels as a QImage (premultiplied ARGB).
QImage toQImage(const images::RawImage& raw);

}  // namespace kerovane::ui
