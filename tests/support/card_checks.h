#pragma once

#include <string>
#include <vector>

#include "support/recording_canvas.h"

// Checks of a card drawn on the recording canvas against the places of its
// rules, its pictures and its signatures.
namespace kerovane::test::card_checks {

// Lengths equal on paper but computed two ways.
inline constexpr double kCardSlack = 1e-6;

struct Box {
    double left, top, right, bottom;
};

// A text's box from its capitals' height to its descenders'.
Box textBox(const DrawStep& step);
// The same reaching as far as the tallest accented capital and the deepest
// cedilla: what must stay inside a cell's rules.
Box glyphBox(const DrawStep& step);
bool overlap(const Box& a, const Box& b);
bool inside(const Box& inner, const DrawStep& rect);
std::string describe(const DrawStep& step);

// Nothing overprints: no two texts touch, a text whose middle is in a framed
// box stays inside it, no text runs under a picture, every text stays on the
// paper, and everything but the signatures and the footer ends above the
// signatures' letters.
void expectNothingOverprints(const RecordingCanvas& canvas);

// The stroked rectangles whose left side is at x.
std::vector<DrawStep> strokedRectsAt(const RecordingCanvas& canvas, double x);

// The texts but labels ("… :") between two abscissas whose baselines lie
// between two ordinates, in drawing order: the lines of a labelled field's
// value.
std::vector<DrawStep> valueLines(const RecordingCanvas& canvas, double left, double right, double top, double bottom);

// The lines' texts joined by single blanks.
std::string joined(const std::vector<DrawStep>& lines);

}  // namespace kerovane::test::card_checks
