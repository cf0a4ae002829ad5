#pragma once

#include <string_view>

namespace kerovane::pdf {

enum class PaperSize { A5, A4, A3 };

// "a5"/"A5", "a3"/"A3"; anything else is A4.
PaperSize paperSizeFromText(std::string_view text);

// Portrait media box in points.
struct MediaBox {
    double widthPt;
    double heightPt;
};
MediaBox mediaBox(PaperSize size);

inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;

inline constexpr double millimetresToPoints(double mm)
{
    return mm * kPointsPerMillimetre;
}
inline constexpr double pointsToMillimetres(double pt)
{
    return pt / kPointsPerMillimetre;
}

}  // namespace kerovane::pdf
