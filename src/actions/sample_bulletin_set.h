#pragma once

#include <string_view>

#include "common/json.h"

namespace kerovane::actions {

// The BulletinSet of a made-up class ("6ème A", four pupils, six subjects
// with grades and observations, a term record for the first pupil) for
// "Trimestre 1", computed as a real class is: what the customisation page
// shows while the year has no pupil of its own. `school` is printed in the
// heading; the class is filed under `yearName`. The settings are the defaults.
Json sampleBulletinSet(const Json& school, std::string_view yearName);

}  // namespace kerovane::actions
