#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kerovane::pdf {

// Where a word may be broken at the end of a line by French hyphenation
// rules (the patterns of hyphen-fr read with libhyphen): the byte offsets,
// in increasing order, at which a line may end with an added "-" and the
// next begin. Letter case does not matter; what is not a letter (digits,
// punctuation, the word's own hyphens) is never broken around here. Empty
// when the patterns cannot be read. Thread-safe.
std::vector<size_t> frenchHyphenationPoints(std::string_view word);

}  // namespace kerovane::pdf
