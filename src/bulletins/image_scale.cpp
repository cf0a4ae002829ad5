/*
 * Shrinks a decoded picture by area averaging, one axis at a time. contributions works out, for a
 * target column or row, which source pixels it covers and with what weights; downscale applies the
 * column weights to the source rows, then the row weights to that intermediate result. Working in
 * floats until the end means rounding to bytes happens once. Colours are multiplied by opacity
 * before averaging and divided by it afterwards, so that transparent pixels do not tint their
 * neighbours.
 */
#include "bulletins/image_scale.h"

#include <algorithm>
#include <cmath>

namespace kerovane::bulletins {

namespace {

struct Contribution {
    int first = 0;
    std::vector<float> weights;  // for source pixels first, first + 1, ...
};

// Box filter: each target pixel averages the source span it covers,
// partially covered edge pixels counting for their covered fraction.
std::vector<Contribution> contributions(int sourceSize, int targetSize)
{
    std::vector<Contribution> out(static_cast<size_t>(targetSize));
    // From 5 pixels to 2 the ratio is 2.5: target 0 covers 0 to 2.5 and gets weights 0.4, 0.4, 0.2
    // from pixel 0 on; target 1 covers 2.5 to 5 and gets 0.2, 0.4, 0.4 from pixel 2 on, which both
    // share.
    const double ratio = static_cast<double>(sourceSize) / targetSize;
    for (int t = 0; t < targetSize; ++t) {
        const double start = t * ratio;
        const double end = std::min<double>(sourceSize, (t + 1) * ratio);
        Contribution& c = out[static_cast<size_t>(t)];
        c.first = static_cast<int>(std::floor(start));
        // The end is exclusive: an end of exactly 5 makes pixel 4 the last.
        const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(end)) - 1);
        for (int s = c.first; s <= last; ++s) {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(start, s);
            // Dividing by the ratio makes a target's weights add up to 1, so a flat colour keeps
            // its value.
            c.weights.push_back(static_cast<float>(covered / ratio));
        }
    }
    return out;
}

unsigned char toByte(float value)
{
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

RawImage downscale(const RawImage& source, int width, int height)
{
    const bool hasAlpha = !source.alpha.empty();
    const int channels = source.channels;
    const int planes = channels + (hasAlpha ? 1 : 0);
    const auto columns = contributions(source.width, width);
    const auto rows = contributions(source.height, height);

    // Horizontal pass into floats, colours premultiplied by opacity.
    std::vector<float> horizontal(static_cast<size_t>(width) * static_cast<size_t>(source.height) * static_cast<size_t>(planes));
    for (int y = 0; y < source.height; ++y) {
        const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(source.width);
        for (int x = 0; x < width; ++x) {
            // Planes are interleaved: colour channels first, then alpha if present. The buffer
            // already has the target width but still the source height.
            float* target = &horizontal[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(planes)];
            const Contribution& c = columns[static_cast<size_t>(x)];
            for (size_t k = 0; k < c.weights.size(); ++k) {
                const size_t index = rowStart + static_cast<size_t>(c.first) + k;
                const float opacity = hasAlpha ? source.alpha[index] / 255.0f : 1.0f;
                const float weight = c.weights[k];
                for (int ch = 0; ch < channels; ++ch)
                    target[ch] += weight * opacity * source.pixels[index * static_cast<size_t>(channels) + static_cast<size_t>(ch)];
                if (hasAlpha)
                    target[channels] += weight * source.alpha[index];
            }
        }
    }

    RawImage out;
    out.source = source.source;
    out.width = width;
    out.height = height;
    out.channels = channels;
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels));
    if (hasAlpha)
        out.alpha.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<float> sum(static_cast<size_t>(planes));
    for (int y = 0; y < height; ++y) {
        const Contribution& r = rows[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (size_t k = 0; k < r.weights.size(); ++k) {
                const float* from = &horizontal[((static_cast<size_t>(r.first) + k) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(planes)];
                for (int p = 0; p < planes; ++p)
                    sum[static_cast<size_t>(p)] += r.weights[k] * from[p];
            }
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            // With equal weights, an opaque 255 beside a fully transparent pixel sums to 127.5 in
            // both colour and alpha; opacity is then 0.5, and the division restores 255. Where
            // nothing is opaque the colour is set to 0, avoiding a division by zero.
            const float opacity = hasAlpha ? sum[static_cast<size_t>(channels)] / 255.0f : 1.0f;
            for (int ch = 0; ch < channels; ++ch) {
                const float value = opacity > 0 ? sum[static_cast<size_t>(ch)] / opacity : 0.0f;
                out.pixels[index * static_cast<size_t>(channels) + static_cast<size_t>(ch)] = toByte(value);
            }
            if (hasAlpha)
                out.alpha[index] = toByte(sum[static_cast<size_t>(channels)]);
        }
    }
    return out;
}

}  // namespace kerovane::bulletins
