#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <string_view>

namespace kerovane::ui {

// The whole file as a data URI (data:, its media type, ;base64, the Base64
// text of its bytes), or nothing when it cannot be read. Neither size nor
// content is checked.
std::optional<QString> readFileAsDataUri(const QString& path);

// The picture of a data URI; a null image when it holds no picture.
// `targetSize`, when given, lets the decoder skip detail the picture will
// not show (it is decoded at least that large, keeping its proportions).
QImage decodeDataUri(std::string_view dataUri, QSize targetSize = {});

}  // namespace kerovane::ui
