#include "pdf/hyphenation.h"

#include <hyphen.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "common/text.h"
#include "pdf/text_wrap.h"

namespace kerovane::pdf {

namespace {

// French typography keeps two letters before a break and three after it.
constexpr int kLeftMin = 2;
constexpr int kRightMin = 3;
// Shorter runs of letters are never worth breaking.
constexpr size_t kShortestRun = kLeftMin + kRightMin;

struct Patterns {
    std::mutex mutex;  // libhyphen promises nothing about threads
    HyphenDict* dictionary = nullptr;
};

Patterns& patterns()
{
    // Loaded once and kept for the life of the process.
    static Patterns* loaded = [] {
        auto* p = new Patterns;
        p->dictionary = hnj_hyphen_load(KEROVANE_FRENCH_HYPHENATION);
        return p;
    }();
    return *loaded;
}

bool isLetterAt(std::string_view word, size_t at)
{
    const auto c = static_cast<unsigned char>(word[at]);
    if (c >= 0x80)
        return word.substr(at, 3) != "’";  // accented letters; the apostrophe is not one
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The offsets (in `run`, a run of letters) of its code points.
std::vector<size_t> codePointStarts(std::string_view run)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < run.size(); i += codePointLength(run, i))
        starts.push_back(i);
    return starts;
}

void hyphenateRun(HyphenDict* dictionary, std::string_view run, size_t offset, std::vector<size_t>& points)
{
    const std::vector<size_t> starts = codePointStarts(run);
    if (starts.size() < kShortestRun)
        return;
    const std::string lower = lowerCase(run);
    // The patterns mark code points of the lower-case word: its letters must
    // be the run's, one for one.
    if (codePointStarts(lower).size() != starts.size())
        return;
    std::vector<char> hyphens(lower.size() + 5, '0');
    char** replacements = nullptr;
    int* positions = nullptr;
    int* cuts = nullptr;
    const int failed =
        hnj_hyphen_hyphenate3(dictionary, lower.c_str(), static_cast<int>(lower.size()), hyphens.data(), nullptr,
                              &replacements, &positions, &cuts, kLeftMin, kRightMin, kLeftMin, kRightMin);
    // Non-standard breaks (a letter changed at the break) are not French.
    if (replacements != nullptr) {
        for (size_t i = 0; i < lower.size(); ++i)
            std::free(replacements[i]);
        std::free(replacements);
        std::free(positions);
        std::free(cuts);
        return;
    }
    if (failed != 0)
        return;
    for (size_t k = 0; k + 1 < starts.size(); ++k)
        if ((hyphens[k] - '0') % 2 == 1)
            points.push_back(offset + starts[k + 1]);
}

}  // namespace

std::vector<size_t> frenchHyphenationPoints(std::string_view word)
{
    std::vector<size_t> points;
    Patterns& p = patterns();
    if (p.dictionary == nullptr)
        return points;
    std::lock_guard lock(p.mutex);
    size_t i = 0;
    while (i < word.size()) {
        if (!isLetterAt(word, i)) {
            i += codePointLength(word, i);
            continue;
        }
        size_t end = i;
        while (end < word.size() && isLetterAt(word, end))
            end += codePointLength(word, end);
        hyphenateRun(p.dictionary, word.substr(i, end - i), i, points);
        i = end;
    }
    return points;
}

}  // namespace kerovane::pdf
