#pragma once

#include <png.h>

namespace kerovane::images {

// Frees libpng's simplified-API image whatever happens. png_image_free is
// safe to call twice; it also runs after the library has freed the image
// itself on an error.
struct PngImageGuard {
    png_image* image;
    ~PngImageGuard() { png_image_free(image); }
};

}  // namespace kerovane::images
