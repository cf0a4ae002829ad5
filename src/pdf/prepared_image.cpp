#include "pdf/prepared_image.h"

#include <list>
#include <mutex>

#include "archive/flate.h"
#include "images/data_uri.h"
#include "images/image_encode.h"
#include "pdf/digest.h"

namespace kerovane::pdf {

namespace {

// Photographs are embedded as JPEG that we encode ourselves from the decoded
// pixels: a reader only ever meets picture data of our own making (never a
// damaged or unusual file as the user chose it), and a photo weighs tens of
// kilobytes instead of the hundreds that raw pixels take.
constexpr int kPhotoQuality = 88;

// The logo plus the photos of the cards being built.
constexpr size_t kKeptImages = 4;

struct Entry {
    std::string uri;
    int maxWidth;
    int maxHeight;
    ImageFit fit;
    std::shared_ptr<const PreparedImage> image;
};

std::mutex g_mutex;
std::list<Entry> g_entries;  // most recently used first

std::string_view asText(const std::vector<unsigned char>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

uint64_t digestOf(const PreparedImage& image)
{
    uint64_t state = digest(static_cast<uint64_t>(image.width), kDigestStart);
    state = digest(static_cast<uint64_t>(image.height), state);
    state = digest(static_cast<uint64_t>(image.channels), state);
    state = digest(image.jpeg, state);
    state = digest(image.pixels, state);
    return digest(image.alpha, digest(static_cast<uint64_t>(image.alpha.size()), state));
}

std::shared_ptr<PreparedImage> prepareSamples(std::string_view dataUri, int maxWidth, int maxHeight, ImageFit fit)
{
    const auto content = images::decodeDataUri(dataUri);
    if (!content)
        return nullptr;
    auto raw = fit == ImageFit::Cover
                   ? images::decodeImageFilling(content->bytes, content->mediaType, maxWidth, maxHeight)
                   : images::decodeImage(content->bytes, content->mediaType, maxWidth, maxHeight);
    if (!raw)
        return nullptr;
    auto prepared = std::make_shared<PreparedImage>();
    prepared->width = raw->width;
    prepared->height = raw->height;
    prepared->channels = raw->channels;
    if (raw->source == images::ImageFormat::Jpeg && raw->alpha.empty()) {
        if (auto jpeg = images::encodeJpeg(*raw, kPhotoQuality)) {
            prepared->jpeg = std::move(*jpeg);
            return prepared;
        }
    }
    // Compressed once here rather than by every document that embeds it.
    prepared->pixels = archive::flateCompress(asText(raw->pixels));
    if (!raw->alpha.empty())
        prepared->alpha = archive::flateCompress(asText(raw->alpha));
    return prepared;
}

std::shared_ptr<const PreparedImage> prepare(std::string_view dataUri, int maxWidth, int maxHeight, ImageFit fit)
{
    std::shared_ptr<PreparedImage> prepared = prepareSamples(dataUri, maxWidth, maxHeight, fit);
    if (prepared)
        prepared->digest = digestOf(*prepared);
    return prepared;
}

}  // namespace

std::shared_ptr<const PreparedImage> prepareImage(std::string_view dataUri, int maxWidth, int maxHeight, ImageFit fit)
{
    {
        std::lock_guard lock(g_mutex);
        for (auto it = g_entries.begin(); it != g_entries.end(); ++it) {
            if (it->maxWidth == maxWidth && it->maxHeight == maxHeight && it->fit == fit && it->uri == dataUri) {
                g_entries.splice(g_entries.begin(), g_entries, it);
                return it->image;
            }
        }
    }
    // Decoding happens outside the lock; two threads preparing the same
    // picture at once merely both do the work.
    auto image = prepare(dataUri, maxWidth, maxHeight, fit);
    std::lock_guard lock(g_mutex);
    g_entries.push_front(Entry{std::string(dataUri), maxWidth, maxHeight, fit, image});
    if (g_entries.size() > kKeptImages)
        g_entries.pop_back();
    return image;
}

void clearPreparedImages()
{
    std::lock_guard lock(g_mutex);
    g_entries.clear();
}

}  // namespace kerovane::pdf
