#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/standard_fonts.h"
#include "pdf/text_wrap.h"

namespace kerovane::pdf {

// How a text went into its box.
enum class Fit {
    AsAsked,  // whole, at its own size
    Shrunk,  // whole, at a smaller size above the floor
    AtFloor,  // whole only at the floor size, long words split with a hyphen if need be
    Cut,  // too long even so: cut, its last line ending with "…"
};

// How many lines of a size (points) a box holds.
using LineCapacity = std::function<size_t(double sizePt)>;

struct FitRequest {
    Font font = Font::Helvetica;
    double size = 0;  // the text's own size, points
    double floor = 0;  // the smallest size allowed
    double step = 0.1;  // sizes tried: size, size - step, size - 2 step… and last the floor
    double width = 0;  // of every line, millimetres
    LineCapacity capacity;
};

struct FittedText {
    double size = 0;
    std::vector<std::string> lines;  // an empty text gives one empty line
    Fit fit = Fit::AsAsked;
    // Cut: how many of the text's visible characters are not printed.
    size_t unprinted = 0;
};

// The text at the largest size tried whose lines all go into the box with
// every word whole. Lines break as wrapText breaks them (paragraphs at line
// breaks, words at single blanks, greedy filling); as long as every word
// fits a line the lines are exactly wrapText's. Only at the floor is a word
// wider than a line split, on lines of its own: after its own hyphens first,
// else where French hyphenation allows (the piece ending with an added "-"),
// else between characters. Lines beyond the box's capacity are then dropped
// and the last one kept ends with "…" (at least one line is kept), after a
// whole word (never a full stop, never a lone letter, never the first piece
// of a broken word) unless the box holds a single piece of one word. Tabs
// count as eight blanks.
FittedText fitText(std::string_view text, const FitRequest& request);

// The same with the width of a text at 1 pt given by `widthAtOnePoint`
// (millimetres) instead of the font's metrics; widths grow in proportion to
// the size.
FittedText fitText(std::string_view text, const FitRequest& request, const MeasureText& widthAtOnePoint);

}  // namespace kerovane::pdf
