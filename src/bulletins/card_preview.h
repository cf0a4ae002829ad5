#pragma once

#include <string>
#include <vector>

#include "common/json.h"

namespace kerovane::bulletins {

// What an on-screen likeness of a card reads from the settings, by the rules
// the page drawing reads them with: the same columns, the same number of
// table rows.
struct CardPreviewSettings {
    std::vector<std::string> columnTitles;  // after the subject column
    long long tableRows = 10;  // 10 when absent or 0
    bool showStudentPhoto = false;
    std::string paperBackground;  // "#ffffff" when empty
};

CardPreviewSettings cardPreviewSettings(const Json& settings);

}  // namespace kerovane::bulletins
