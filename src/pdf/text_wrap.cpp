/*
 * Cuts UTF-8 text into paragraphs and words, and fills lines with them greedily by a width
 * function the caller supplies. wrapText gives each paragraph its own ParagraphWrapper, feeds it
 * the words in order and then calls finish, which hands over the line still open; all wrappers
 * append to the same list of lines. Words are views into the caller's text, which must outlive
 * them. Tabs are not treated here unless the caller runs expandTabs first.
 */
#include "pdf/text_wrap.h"

namespace kerovane::pdf {

// Counts the first byte and the continuation bytes (10xxxxxx) after it, so é (C3 A9) gives 2. The
// result is at least 1 even on malformed text, which keeps loops that step by it moving forward.
size_t codePointLength(std::string_view text, size_t i)
{
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// The result points into either `text` or `storage`, so both must outlive it. `storage` is cleared
// before `text` is read, so `text` must not be a view of it.
std::string_view expandTabs(std::string_view text, std::string& storage)
{
    if (text.find('\t') == std::string_view::npos)
        return text;
    storage.clear();
    storage.reserve(text.size());
    for (char c : text) {
        if (c == '\t')
            storage.append(8, ' ');
        else
            storage += c;
    }
    return storage;
}

std::vector<std::vector<std::string_view>> paragraphWords(std::string_view text)
{
    std::vector<std::vector<std::string_view>> paragraphs;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Only a CR directly before an LF belongs to the line break; one at the very end of the
        // text stays in the last word.
        if (!paragraph.empty() && paragraph.back() == '\r' && end != std::string_view::npos)
            paragraph.remove_suffix(1);
        std::vector<std::string_view>& words = paragraphs.emplace_back();
        size_t wordStart = 0;
        while (true) {
            const size_t blank = paragraph.find(' ', wordStart);
            // "a  b" gives "a", "" and "b"; joining them again with single blanks restores both
            // blanks.
            words.push_back(paragraph.substr(wordStart, blank == std::string_view::npos ? std::string_view::npos
                                                                                        : blank - wordStart));
            if (blank == std::string_view::npos)
                break;
            wordStart = blank + 1;
        }
        if (end == std::string_view::npos)
            return paragraphs;
        // May equal the text's length: "a\n" then yields a second paragraph holding one empty
        // word.
        start = end + 1;
    }
}

namespace {

// Builds the lines of one paragraph. It keeps references to the measure and the list, which must
// outlive it. m_started tells a line that already holds an empty word from one with no word yet;
// only the former needs a blank before the next word.
class ParagraphWrapper {
public:
    ParagraphWrapper(double limit, const MeasureText& measure, std::vector<std::string>& lines)
        : m_limit(limit), m_measure(measure), m_lines(lines), m_blank(measure(" "))
    {
    }

    void add(std::string_view word)
    {
        const double width = m_measure(word);
        const double separator = m_started ? m_blank : 0.0;
        // With a limit of 10, a blank of 1 and a line of 4, a word of 5 joins (exactly 10) and one
        // of 6 starts a new line.
        if (m_lineWidth + separator + width <= m_limit) {
            append(word, width);
        } else if (width > m_limit) {
            cutLongWord(word);
        } else {
            // Reached only with a line already started, since on a fresh one the word either fits
            // or is wider than the limit; no spurious empty line comes out.
            newLine();
            append(word, width);
        }
    }

    // Also emits the line of an empty paragraph, so blank lines survive. Call it once, last: the
    // line is moved away.
    void finish() { m_lines.push_back(std::move(m_line)); }

private:
    void append(std::string_view word, double width)
    {
        if (m_started) {
            m_line += ' ';
            m_lineWidth += m_blank;
        }
        m_line += word;
        m_lineWidth += width;
        m_started = true;
    }

    void newLine()
    {
        m_lines.push_back(std::move(m_line));
        // A moved-from string has unspecified contents, so it must be cleared before reuse.
        m_line.clear();
        m_lineWidth = 0;
        m_started = false;
    }

    // With limit 10, blank 1, a line of 4 and twelve characters of 2 each, the room is 5: two
    // characters join the line, five fill the next, and the last five stay on the open line.
    void cutLongWord(std::string_view word)
    {
        // The first piece must stay strictly inside the room left; an empty
        // first piece would only leave a trailing blank, so none is added.
        double room = m_limit - m_lineWidth - (m_started ? m_blank : 0.0);
        size_t start = 0;
        size_t i = 0;
        double pieceWidth = 0;
        while (i < word.size()) {
            const size_t n = codePointLength(word, i);
            const double w = m_measure(word.substr(i, n));
            if (pieceWidth + w >= room)
                break;
            pieceWidth += w;
            i += n;
        }
        if (i > start)
            append(word.substr(start, i - start), pieceWidth);
        if (m_started)
            newLine();
        // Middle pieces fill whole lines up to the limit; a character wider
        // than the limit still takes a line of its own.
        start = i;
        pieceWidth = 0;
        while (i < word.size()) {
            const size_t n = codePointLength(word, i);
            const double w = m_measure(word.substr(i, n));
            // The test i > start lets the first character in whatever its width, so no piece is
            // empty.
            if (pieceWidth + w > m_limit && i > start) {
                append(word.substr(start, i - start), pieceWidth);
                newLine();
                start = i;
                pieceWidth = 0;
            }
            pieceWidth += w;
            i += n;
        }
        // The line is left open, so the next word may still join this piece.
        append(word.substr(start), pieceWidth);
    }

    double m_limit;
    const MeasureText& m_measure;
    std::vector<std::string>& m_lines;
    double m_blank;
    std::string m_line;
    double m_lineWidth = 0;
    bool m_started = false;
};

}  // namespace

std::vector<std::string> wrapText(std::string_view text, double limit, const MeasureText& measure)
{
    std::vector<std::string> lines;
    for (const std::vector<std::string_view>& words : paragraphWords(text)) {
        ParagraphWrapper wrapper(limit, measure, lines);
        for (const std::string_view word : words)
            wrapper.add(word);
        wrapper.finish();
    }
    return lines;
}

}  // namespace kerovane::pdf
