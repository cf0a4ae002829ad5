#include "pdf/text_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "pdf/hyphenation.h"

namespace kerovane::pdf {

namespace {

constexpr std::string_view kEllipsis = "…";
constexpr std::string_view kHyphen = "-";

struct Word {
    std::string_view text;
    double width;  // at 1 pt
};

// The text cut into paragraphs and words once, each word measured once: a
// size only scales the widths, so trying a size costs no measuring.
class MeasuredText {
public:
    MeasuredText(std::string_view text, const MeasureText& widthAtOnePoint)
        : m_measure(widthAtOnePoint), m_blank(widthAtOnePoint(" "))
    {
        for (const std::vector<std::string_view>& paragraph : paragraphWords(text)) {
            std::vector<Word>& words = m_paragraphs.emplace_back();
            words.reserve(paragraph.size());
            for (const std::string_view word : paragraph)
                words.push_back({word, word.empty() ? 0.0 : m_measure(word)});
        }
    }

    // The number of lines at a limit (in widths at 1 pt) with every word
    // whole, or none when a word is wider than the limit. The same greedy
    // rule as wrapText.
    std::optional<size_t> countLines(double limit) const
    {
        size_t count = 0;
        for (const std::vector<Word>& words : m_paragraphs) {
            ++count;
            double lineWidth = 0;
            bool started = false;
            for (const Word& word : words) {
                const double separator = started ? m_blank : 0.0;
                if (lineWidth + separator + word.width <= limit) {
                    lineWidth += separator + word.width;
                } else if (word.width > limit) {
                    return std::nullopt;
                } else {
                    ++count;
                    lineWidth = word.width;
                }
                started = true;
            }
        }
        return count;
    }

    // The lines at a limit; words wider than the limit are split with a
    // hyphen.
    std::vector<std::string> lines(double limit) const
    {
        std::vector<std::string> out;
        for (const std::vector<Word>& words : m_paragraphs) {
            std::string line;
            double lineWidth = 0;
            bool started = false;
            for (const Word& word : words) {
                const double separator = started ? m_blank : 0.0;
                if (lineWidth + separator + word.width <= limit) {
                    if (started)
                        line += ' ';
                    line += word.text;
                    lineWidth += separator + word.width;
                    started = true;
                    continue;
                }
                if (started)
                    out.push_back(std::move(line));
                line.clear();
                if (word.width > limit) {
                    lineWidth = splitWord(word.text, limit, out, line);
                } else {
                    line = std::string(word.text);
                    lineWidth = word.width;
                }
                started = true;
            }
            out.push_back(std::move(line));
        }
        return out;
    }

    // The line shortened, when need be, so that it ends with "…" within the
    // limit. Whole words go first: "…" never ends a word's fragment, never
    // follows a full stop, and no word of one letter is left before it; only
    // a line of one word too long is cut inside it.
    std::string withEllipsis(std::string line, double limit) const
    {
        const double ellipsis = m_measure(kEllipsis);
        auto trimEnd = [&line] {
            while (!line.empty() && (line.back() == ' ' || line.back() == '-' || line.back() == '.' ||
                                     line.back() == ',' || line.back() == ';' || line.back() == ':'))
                line.pop_back();
        };
        auto lastWordStart = [&line] {
            const size_t blank = line.rfind(' ');
            return blank == std::string::npos ? 0 : blank + 1;
        };
        auto oneLetterWord = [&] {
            const size_t start = lastWordStart();
            return start > 0 && codePointLength(line, start) == line.size() - start;
        };
        trimEnd();
        while (line.find(' ') != std::string::npos && (m_measure(line) + ellipsis > limit || oneLetterWord())) {
            line.erase(lastWordStart());
            trimEnd();
        }
        while (!line.empty() && m_measure(line) + ellipsis > limit) {
            size_t last = line.size() - 1;
            while (last > 0 && (static_cast<unsigned char>(line[last]) & 0xC0) == 0x80)
                --last;
            line.erase(last);
            trimEnd();
        }
        return line + std::string(kEllipsis);
    }

private:
    // Puts the pieces of a word wider than the limit into `out` and the last
    // piece into `rest`; returns its width. Each line takes as much of the
    // word as it holds, broken after one of the word's own hyphens first,
    // else at a French hyphenation point (the piece ending with an added
    // hyphen), else, for a word with neither, between two characters.
    double splitWord(std::string_view word, double limit, std::vector<std::string>& out, std::string& rest) const
    {
        const double hyphen = m_measure(kHyphen);
        const std::vector<size_t> points = frenchHyphenationPoints(word);
        size_t i = 0;
        while (i < word.size()) {
            const double restWidth = m_measure(word.substr(i));
            if (restWidth <= limit) {
                rest = std::string(word.substr(i));
                return restWidth;
            }
            size_t own = i;
            for (size_t k = word.find('-', i + 1); k != std::string_view::npos && k + 1 < word.size();
                 k = word.find('-', k + 1)) {
                if (m_measure(word.substr(i, k + 1 - i)) > limit)
                    break;
                own = k + 1;
            }
            if (own > i) {
                out.push_back(std::string(word.substr(i, own - i)));
                i = own;
                continue;
            }
            size_t hyphenated = i;
            for (const size_t point : points) {
                if (point <= i)
                    continue;
                if (m_measure(word.substr(i, point - i)) + hyphen > limit)
                    break;
                hyphenated = point;
            }
            if (hyphenated > i) {
                out.push_back(std::string(word.substr(i, hyphenated - i)) + std::string(kHyphen));
                i = hyphenated;
                continue;
            }
            // At least one character a line, even one wider than the limit.
            size_t j = i;
            double pieceWidth = 0;
            while (j < word.size()) {
                const size_t n = codePointLength(word, j);
                const double w = m_measure(word.substr(j, n));
                if (j > i && pieceWidth + w + hyphen > limit)
                    break;
                pieceWidth += w;
                j += n;
            }
            if (j >= word.size()) {
                rest = std::string(word.substr(i));
                return pieceWidth;
            }
            out.push_back(std::string(word.substr(i, j - i)) + std::string(kHyphen));
            i = j;
        }
        rest.clear();
        return 0;
    }

    const MeasureText& m_measure;
    double m_blank;
    std::vector<std::vector<Word>> m_paragraphs;
};

// Code points other than blanks and line breaks.
size_t visibleCharacters(std::string_view text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += codePointLength(text, i))
        count += text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t' ? 0 : 1;
    return count;
}

}  // namespace

FittedText fitText(std::string_view text, const FitRequest& request)
{
    const Font font = request.font;
    return fitText(text, request, [font](std::string_view piece) { return textWidthMm(font, 1.0, piece); });
}

FittedText fitText(std::string_view original, const FitRequest& request, const MeasureText& widthAtOnePoint)
{
    std::string expanded;
    const std::string_view text = expandTabs(original, expanded);
    if (text.empty() || request.size <= 0)
        return {request.size, {std::string(text)}, Fit::AsAsked};

    const MeasuredText measured(text, widthAtOnePoint);
    const double floor = request.floor > 0 ? std::min(request.floor, request.size) : request.size;
    for (int k = 0;; ++k) {
        // Each size is computed from the first, not by repeated subtraction,
        // so that a card scaled to another paper tries the same sizes scaled.
        double size = request.size - k * request.step;
        const bool last = size <= floor || request.step <= 0;
        if (last)
            size = floor;
        const double limit = request.width / size;
        const std::optional<size_t> count = measured.countLines(limit);
        if (count && *count <= request.capacity(size)) {
            const Fit fit = k == 0 ? Fit::AsAsked : (last ? Fit::AtFloor : Fit::Shrunk);
            return {size, measured.lines(limit), fit};
        }
        if (last)
            break;
    }

    const double limit = request.width / floor;
    std::vector<std::string> lines = measured.lines(limit);
    const size_t capacity = std::max<size_t>(1, request.capacity(floor));
    if (lines.size() <= capacity)
        return {floor, std::move(lines), Fit::AtFloor};
    lines.resize(capacity);
    // Last lines holding only pieces of a broken word go, so that "…" ends a
    // line after a whole word, unless the box holds nothing but such pieces.
    const auto piece = [](const std::string& line) {
        return line.ends_with(kHyphen) && line.find(' ') == std::string::npos;
    };
    if (!std::all_of(lines.begin(), lines.end(), piece))
        while (piece(lines.back()))
            lines.pop_back();
    lines.back() = measured.withEllipsis(std::move(lines.back()), limit);
    FittedText cut{floor, std::move(lines), Fit::Cut};
    // What is left out, in visible characters ("…" is not the text's own).
    size_t printed = 0;
    for (const std::string& line : cut.lines)
        printed += visibleCharacters(line) - (line.ends_with('-') ? 1 : 0);  // the hyphen of a split word
    printed -= std::min<size_t>(printed, 1);
    const size_t total = visibleCharacters(text);
    cut.unprinted = total > printed ? total - printed : 0;
    return cut;
}

}  // namespace kerovane::pdf
