#pragma once

#include <string>

#include "common/json.h"

namespace kerovane::bench {

// A realistic report card: ten subjects with French names and
// observations, a term record and the summary figures; `photo` picks one of
// kPhotoCount different photographs, or none when negative.
Json sampleBulletin(int photo);
Json sampleSchool(bool withLogo);
Json sampleSettings(const char* paper, bool showPhoto);

// 600 × 800 photograph-like JPEGs (smooth shading with grain) and a
// 400 × 400 PNG logo with transparency, as data URIs.
inline constexpr int kPhotoCount = 8;
const std::string& samplePhotoUri(int photo);
const std::string& sampleLogoUri();

}  // namespace kerovane::bench
