#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kerovane::pdf {

// Width of a piece of text in the unit of the limit.
using MeasureText = std::function<double(std::string_view)>;

// Breaks text into lines no wider than `limit`:
// - paragraphs end at LF or CR LF and are wrapped one by one;
// - words are cut at every single blank, so two blanks make an empty word
//   and blanks survive inside a line;
// - lines fill greedily: a word joins when the line, one blank and the word
//   fit within the limit;
// - a word wider than the limit alone is cut between characters: its first
//   piece uses the room strictly left on the current line, middle pieces fill
//   lines of their own, the last piece starts the next line;
// - a line is its words joined by single blanks.
// An empty text gives one empty line.
std::vector<std::string> wrapText(std::string_view text, double limit, const MeasureText& measure);

}  // namespace kerovane::pdf
