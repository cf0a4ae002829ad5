#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kerovane::pdf {

// Width of a piece of text in the unit of the limit.
using MeasureText = std::function<double(std::string_view)>;

// The text's paragraphs, which end at LF or CR LF, each cut into words at
// every single blank, so that two blanks make an empty word and blanks
// survive inside a line. The words point into `text`; a paragraph has at
// least one word, maybe empty.
std::vector<std::vector<std::string_view>> paragraphWords(std::string_view text);

// Breaks text into lines no wider than `limit`:
// - paragraphs and words as paragraphWords cuts them, each paragraph wrapped
//   on its own;
// - lines fill greedily: a word joins when the line, one blank and the word
//   fit within the limit;
// - a word wider than the limit alone is cut between characters: its first
//   piece uses the room strictly left on the current line, middle pieces fill
//   lines of their own, the last piece starts the next line;
// - a line is its words joined by single blanks.
// An empty text gives one empty line.
std::vector<std::string> wrapText(std::string_view text, double limit, const MeasureText& measure);

// The text with each tab as eight blanks; `storage` holds the copy when
// there is a tab, and otherwise the text itself is returned.
std::string_view expandTabs(std::string_view text, std::string& storage);

// The length in bytes of the UTF-8 character starting at text[i].
size_t codePointLength(std::string_view text, size_t i);

}  // namespace kerovane::pdf
