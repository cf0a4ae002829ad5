#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerovane::images {

// What a chosen picture is for; each is kept at the size it can ever be
// printed at, so a phone's 12-megapixel photo does not weigh megabytes in
// the file, in every backup and in every class drawn.
enum class PictureUse {
    Photo,  // a pupil's photo: JPEG, long side at most kPhotoLongSide
    Logo,  // the school's logo: PNG stays PNG (its transparency kept), JPEG stays JPEG; long side at most kLogoLongSide
};

inline constexpr int kPhotoLongSide = 800;
inline constexpr int kLogoLongSide = 1200;
inline constexpr int kStoredJpegQuality = 88;

struct StoredPicture {
    std::string mediaType;  // "image/jpeg" or "image/png"
    std::string bytes;

    // "data:<mediaType>;base64,<bytes>", as records keep pictures.
    std::string dataUri() const;
};

// The picture of a chosen file as it is to be stored: upright (a JPEG's EXIF
// orientation applied to the pixels, none left in the file), reduced to its
// use's longest side and re-encoded; a PNG logo that already fits is kept as
// it is. Photos lose their metadata (a phone's records where the photo was
// taken). None when the bytes are no PNG or JPEG picture that decodes.
std::optional<StoredPicture> pictureToStore(std::string_view bytes, std::string_view mediaType, PictureUse use);

}  // namespace kerovane::images
