#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerovane {

// A block of cells as a spreadsheet puts it on the clipboard: lines ended by
// "\n" or "\r\n", cells separated by tabs. A cell that begins with a double
// quote runs to the closing quote (a doubled quote inside stands for one), so
// it may hold tabs and line breaks. The line break after the last line adds
// no empty line. Empty text gives no line.
std::vector<std::vector<std::string>> parseTabSeparated(std::string_view text);

}  // namespace kerovane
