#pragma once

#include <random>
#include <string>

namespace kerovane::bench {

// A pupil's photo as a JPEG data URI of about 30 KB: noise, so that no two
// pupils share one and none compresses better than a real face.
std::string noisePhotoDataUri(std::mt19937& random);

}  // namespace kerovane::bench
