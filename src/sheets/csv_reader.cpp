/*
 * Turns the bytes of a CSV file into Json rows. readCsv decodes the bytes, picks the separator
 * from the first records, then gives the whole text to libcsv, whose callbacks share one
 * Collector: onField gathers the cells of the current record, and onRecord hands them to appendRow
 * with their line number. The delimiter has to be set before parsing starts, and csv_fini has to
 * follow csv_parse.
 */
#include "sheets/csv_reader.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "common/error.h"
#include "sheets/sheet_rows.h"
#include "sheets/text_encoding.h"

namespace kerovane::sheets {

namespace {

// In order of preference: detectSeparator lets the lower index win a tie.
constexpr std::array<char, 3> kSeparators = {';', '\t', ','};
constexpr int kRecordsLooked = 10;

// The callbacks run inside the C parser, which no exception may cross: a
// failure is kept and thrown once the parser has returned.
struct Collector {
    Json rows = Json::array();
    Json fields = Json::array();
    long long line = 0;
    int lastTerminator = 0;
    std::exception_ptr failure;
};

void onField(void* data, size_t length, void* user) noexcept
{
    auto& collector = *static_cast<Collector*>(user);
    // Cells past kMaxColumns are dropped without an error. After a failure the parser still runs
    // to the end of the text, but nothing more is stored.
    if (collector.failure || collector.fields.size() >= kMaxColumns)
        return;
    try {
        collector.fields.push_back(data ? std::string(static_cast<const char*>(data), length) : std::string());
    } catch (...) {
        collector.failure = std::current_exception();
    }
}

void onRecord(int terminator, void* user) noexcept
{
    auto& collector = *static_cast<Collector*>(user);
    // Every line break is reported: the LF of a CR LF pair ends an empty
    // record that is no line of its own.
    const bool crLfTail = collector.fields.empty() && terminator == '\n' && collector.lastTerminator == '\r';
    // Updated even for the skipped LF, so that in CR LF LF the second LF counts as an empty line.
    collector.lastTerminator = terminator;
    if (crLfTail || collector.failure)
        return;
    // Blank records are counted although appendRow leaves them out; otherwise the rows below would
    // get too low a number.
    ++collector.line;
    try {
        appendRow(collector.rows, collector.line, std::move(collector.fields));
        collector.fields = Json::array();
    } catch (...) {
        collector.failure = std::current_exception();
    }
}

// Only the blank is trimmed around unquoted fields: a tab may be the separator.
int isBlank(unsigned char c)
{
    return c == ' ';
}

// Ends the parser's buffers whatever happens.
class Parser {
public:
    Parser()
    {
        // CSV_REPALL_NL makes libcsv report empty records too, which the line count in onRecord
        // depends on.
        if (csv_init(&m_parser, CSV_REPALL_NL) != 0)
            throw Error("Mémoire insuffisante pour lire le fichier CSV.");
        csv_set_space_func(&m_parser, isBlank);
    }
    ~Parser() { csv_free(&m_parser); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    csv_parser* get() { return &m_parser; }

private:
    csv_parser m_parser{};
};

}  // namespace

char detectSeparator(std::string_view text)
{
    std::array<size_t, 3> best{};
    std::array<size_t, 3> counts{};
    bool quoted = false;
    bool recordHasContent = false;
    int records = 0;
    auto endRecord = [&] {
        for (size_t k = 0; k < counts.size(); ++k)
            best[k] = std::max(best[k], counts[k]);
        // The CR of a CR LF ends the record and its LF then ends an empty one, which has no
        // content and does not use up one of the ten.
        counts = {};
        if (recordHasContent)
            ++records;
        recordHasContent = false;
    };
    for (size_t i = 0; i < text.size() && records < kRecordsLooked; ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
            recordHasContent = true;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            endRecord();
        } else if (!quoted) {
            for (size_t k = 0; k < kSeparators.size(); ++k)
                if (c == kSeparators[k])
                    ++counts[k];
            if (c != ' ')
                recordHasContent = true;
        }
    }
    // Takes in a last record without a line break; after a stop at the limit the counts are zero
    // and change nothing.
    endRecord();
    size_t chosen = kSeparators.size() - 1;
    // Goes from "," back to ";" with >=, so "a;b,c", with one of each, gives ";".
    for (size_t k = kSeparators.size(); k-- > 0;)
        if (best[k] > 0 && best[k] >= best[chosen])
            chosen = k;
    return kSeparators[chosen];
}

Json readCsv(std::string_view bytes)
{
    const DecodedText decoded = decodeText(bytes);
    const char separator = detectSeparator(decoded.text);

    Parser parser;
    csv_set_delim(parser.get(), static_cast<unsigned char>(separator));
    Collector collector;
    const std::string& text = decoded.text;
    if (csv_parse(parser.get(), text.data(), text.size(), onField, onRecord, &collector) != text.size())
        throw Error(std::string("Fichier CSV illisible : ") + csv_strerror(csv_error(parser.get())) + ".");
    // Delivers the last record when the text does not end with a line break.
    csv_fini(parser.get(), onField, onRecord, &collector);
    if (collector.failure)
        std::rethrow_exception(collector.failure);

    const char* separatorName = separator == ';' ? ";" : separator == '\t' ? "tabulation" : ",";
    return Json{{"format", "csv"},
                {"encoding", encodingName(decoded.encoding)},
                {"separator", separatorName},
                {"rows", std::move(collector.rows)}};
}

}  // namespace kerovane::sheets
