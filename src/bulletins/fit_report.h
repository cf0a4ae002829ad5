#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pdf/text_fit.h"

namespace kerovane::bulletins {

// A text of a card that did not go into its box at its own size.
struct FitNote {
    // Class: the same on every card of the class (the school, the class's
    // name, column titles, subject names, summary titles); Pupil: the pupil's own.
    enum class Scope { Class, Student };

    std::string element;  // in French, as a person finds it on the card: "Nom", "Appréciation générale"…
    pdf::Fit fit = pdf::Fit::Shrunk;
    Scope scope = Scope::Student;
    size_t unprinted = 0;  // Cut: visible characters left out
};

// What drawing one card had to adjust to keep every text in its box.
struct FitReport {
    std::vector<FitNote> notes;  // texts shrunk or cut, in drawing order
    // Even with the shortest rows, the table and the blocks under it come
    // down to the signatures.
    bool overflows = false;

    void note(std::string element, pdf::Fit fit, FitNote::Scope scope, size_t unprinted = 0)
    {
        if (fit != pdf::Fit::AsAsked)
            notes.push_back({std::move(element), fit, scope, unprinted});
    }
};

}  // namespace kerovane::bulletins
