/*
 * Reduces pictures by area averaging and crops them to given proportions. downscale chooses a
 * template instance by the number of planes; that instance computes the weights of both axes with
 * spans, then builds each target row from source rows already reduced across. The weights of one
 * axis share a single list, into which each Span points. Cropping does no resampling: it copies
 * the kept part of each row, colour and opacity alike.
 */
#include "images/image_scale.h"

#include <algorithm>
#include <cmath>

namespace kerovane::images {

namespace {

// Box filter weights: each target pixel averages the source span it covers,
// partially covered edge pixels counting for their covered fraction.
struct Span {
    size_t first = 0;
    size_t count = 0;
    size_t weightsAt = 0;  // index into the shared weight list
};

// Appends the weights of all target pixels to the list and returns where each one's begin. Both
// sizes must be above 0 and the target no larger than the source. From 5 to 2 the ratio is 2.5:
// target 0 takes pixels 0, 1, 2 with weights 0.4, 0.4, 0.2, and target 1 takes pixels 2, 3, 4 with
// 0.2, 0.4, 0.4. Each set adds up to 1, apart from rounding.
std::vector<Span> spans(size_t sourceSize, size_t targetSize, std::vector<float>& weights)
{
    std::vector<Span> out(targetSize);
    const double ratio = static_cast<double>(sourceSize) / static_cast<double>(targetSize);
    for (size_t t = 0; t < targetSize; ++t) {
        const double start = static_cast<double>(t) * ratio;
        const double end = std::min(static_cast<double>(sourceSize), static_cast<double>(t + 1) * ratio);
        Span& span = out[t];
        span.first = static_cast<size_t>(start);
        // The last pixel touched is ceil(end) - 1: an end of 2.5 gives 2, an end of 5 gives 4. The
        // cap keeps the index inside the source.
        const auto last = std::min(sourceSize - 1, static_cast<size_t>(std::ceil(end)) - 1);
        span.weightsAt = weights.size();
        for (size_t s = span.first; s <= last; ++s) {
            // The overlap of the target's span with the unit interval from s to s + 1.
            const double covered = std::min(end, static_cast<double>(s + 1)) - std::max(start, static_cast<double>(s));
            weights.push_back(static_cast<float>(covered / ratio));
        }
        span.count = weights.size() - span.weightsAt;
    }
    return out;
}

unsigned char toByte(float value)
{
    // Adding a half makes the truncating cast round to nearest, so 127.5 becomes 128. The clamp
    // must precede the cast, because converting a float outside the byte range is undefined.
    return static_cast<unsigned char>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

// Planes known at compile time let the inner loops unroll and vectorise.
template <size_t planes> RawImage downscaleWith(const RawImage& source, int width, int height)
{
    const size_t sourceWidth = static_cast<size_t>(source.width);
    const size_t sourceHeight = static_cast<size_t>(source.height);
    const size_t targetWidth = static_cast<size_t>(width);
    const size_t targetHeight = static_cast<size_t>(height);
    const size_t channels = static_cast<size_t>(source.channels);
    const bool hasAlpha = !source.alpha.empty();

    std::vector<float> columnWeights;
    std::vector<float> rowWeights;
    const auto columns = spans(sourceWidth, targetWidth, columnWeights);
    const auto rows = spans(sourceHeight, targetHeight, rowWeights);

    // Colours are premultiplied by opacity while averaging, so transparent
    // pixels lend no colour; the opacity itself is the last plane. Rows are
    // reduced across one at a time and only the last one is kept (spans of
    // neighbouring target rows share at most their boundary row), so no
    // buffer the size of the picture is needed.
    std::vector<float> sourceRow(sourceWidth * planes);
    std::vector<float> reduced(targetWidth * planes);
    // No row has this index, so the first call of reduceRow cannot mistake the empty buffer for a
    // finished row.
    size_t reducedRow = sourceHeight;  // none yet
    // Leaves source row y, reduced to the target width, in the shared buffer, replacing the row
    // before it. Asking for the same row again costs nothing: from 5 rows to 2, row 2 ends the
    // first span and starts the second but is reduced once.
    auto reduceRow = [&](size_t y) {
        if (reducedRow == y)
            return;
        for (size_t x = 0; x < sourceWidth; ++x) {
            const size_t index = y * sourceWidth + x;
            const float opacity = hasAlpha ? source.alpha[index] / 255.0f : 1.0f;
            for (size_t c = 0; c < channels; ++c)
                sourceRow[x * planes + c] = opacity * source.pixels[index * channels + c];
            // The opacity plane stays in 0 to 255, while the factor applied to the colours is in 0
            // to 1.
            if (hasAlpha)
                sourceRow[x * planes + channels] = source.alpha[index];
        }
        for (size_t x = 0; x < targetWidth; ++x) {
            const Span& span = columns[x];
            float sum[planes] = {};
            for (size_t k = 0; k < span.count; ++k) {
                const float weight = columnWeights[span.weightsAt + k];
                const float* from = &sourceRow[(span.first + k) * planes];
                for (size_t p = 0; p < planes; ++p)
                    sum[p] += weight * from[p];
            }
            for (size_t p = 0; p < planes; ++p)
                reduced[x * planes + p] = sum[p];
        }
        reducedRow = y;
    };

    RawImage out;
    out.source = source.source;
    out.width = width;
    out.height = height;
    out.channels = source.channels;
    out.pixels.resize(targetWidth * targetHeight * channels);
    if (hasAlpha)
        out.alpha.resize(targetWidth * targetHeight);
    std::vector<float> sum(targetWidth * planes);
    for (size_t y = 0; y < targetHeight; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const Span& span = rows[y];
        for (size_t k = 0; k < span.count; ++k) {
            // This must run before the buffer is read below, which otherwise still holds another
            // row.
            reduceRow(span.first + k);
            const float weight = rowWeights[span.weightsAt + k];
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += weight * reduced[i];
        }
        for (size_t x = 0; x < targetWidth; ++x) {
            const float* pixel = &sum[x * planes];
            const size_t index = y * targetWidth + x;
            // Dividing by the averaged opacity undoes the premultiplication. An opaque white pixel
            // averaged equally with a transparent one gives colour 127.5 and opacity 0.5, so the
            // result is still white, 255, with alpha 128. Where the opacity is 0 the colour is set
            // to 0, which avoids dividing by zero.
            const float opacity = hasAlpha ? pixel[channels] / 255.0f : 1.0f;
            for (size_t c = 0; c < channels; ++c)
                out.pixels[index * channels + c] = toByte(opacity > 0 ? pixel[c] / opacity : 0.0f);
            if (hasAlpha)
                out.alpha[index] = toByte(pixel[channels]);
        }
    }
    return out;
}

}  // namespace

RawImage downscale(const RawImage& source, int width, int height)
{
    // Grey gives 1 plane, grey with alpha 2, RGB 3 and RGB with alpha 4.
    switch (source.channels + (source.alpha.empty() ? 0 : 1)) {
    case 1:
        return downscaleWith<1>(source, width, height);
    case 2:
        return downscaleWith<2>(source, width, height);
    case 3:
        return downscaleWith<3>(source, width, height);
    default:
        return downscaleWith<4>(source, width, height);
    }
}

RawImage cropToProportions(const RawImage& source, int width, int height)
{
    const auto sourceWidth = static_cast<long long>(source.width);
    const auto sourceHeight = static_cast<long long>(source.height);
    long long cropWidth = sourceWidth;
    long long cropHeight = sourceHeight;
    // Compares the two proportions by cross-multiplying, exact in 64-bit integers. Only the side
    // in excess is cut, rounded to nearest and kept at 1 or more: 400 × 300 for 16 : 9 compares
    // 3600 with 4800, so the height becomes (3600 + 8) / 16 = 225.
    if (sourceWidth * height > sourceHeight * width)
        cropWidth = std::max(1LL, (sourceHeight * width + height / 2) / height);
    else
        cropHeight = std::max(1LL, (sourceWidth * height + width / 2) / width);
    if (cropWidth == sourceWidth && cropHeight == sourceHeight)
        return source;

    // An odd excess leaves the extra pixel at the right or bottom: cutting 300 rows to 225 skips
    // 37 above and 38 below.
    const auto left = static_cast<size_t>((sourceWidth - cropWidth) / 2);
    const auto top = static_cast<size_t>((sourceHeight - cropHeight) / 2);
    const auto channels = static_cast<size_t>(source.channels);
    const auto fullWidth = static_cast<size_t>(sourceWidth);
    const auto outWidth = static_cast<size_t>(cropWidth);
    RawImage out;
    out.source = source.source;
    out.width = static_cast<int>(cropWidth);
    out.height = static_cast<int>(cropHeight);
    out.channels = source.channels;
    out.pixels.reserve(outWidth * static_cast<size_t>(cropHeight) * channels);
    if (!source.alpha.empty())
        out.alpha.reserve(outWidth * static_cast<size_t>(cropHeight));
    for (size_t y = top; y < top + static_cast<size_t>(cropHeight); ++y) {
        // Samples are interleaved, so the pixel offset is multiplied by the channels; the alpha
        // plane below has one byte per pixel and uses the offset as it is.
        const auto row = source.pixels.begin() + static_cast<std::ptrdiff_t>((y * fullWidth + left) * channels);
        out.pixels.insert(out.pixels.end(), row, row + static_cast<std::ptrdiff_t>(outWidth * channels));
        if (!source.alpha.empty()) {
            const auto alphaRow = source.alpha.begin() + static_cast<std::ptrdiff_t>(y * fullWidth + left);
            out.alpha.insert(out.alpha.end(), alphaRow, alphaRow + static_cast<std::ptrdiff_t>(outWidth));
        }
    }
    return out;
}

}  // namespace kerovane::images
