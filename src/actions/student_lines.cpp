/*
 * Turns one spreadsheet row into a pupil's values plus a message for each thing that could not be
 * read. readStudentLine first gathers the cells of the recognised columns under their column keys
 * and cleans them together, then fills the student field by field, handing names, genders and
 * dates to the small parsers above it. The gender and date parsers return no value for unreadable
 * text, which is kept apart from an empty cell, accepted as empty text. A problem does not stop
 * the reading, so one pass can report several for the same line.
 */
#include "actions/student_lines.h"

#include <charconv>
#include <sstream>

#include "actions/record_values.h"
#include "actions/students.h"
#include "common/text.h"
#include "common/values.h"
#include "sheets/dates.h"
#include "sheets/folded_key.h"

namespace kerovane::actions {

namespace {

using enum StudentColumn;

// Counted in bytes of UTF-8, so a text with accented letters is cut a little before its 60th
// character.
constexpr size_t kQuotedLength = 60;
// A day number is taken for a date only from 1910 on: smaller numbers are
// years or typing slips ("2010" or "12" is no birth date).
constexpr double kFirstTypedSerial = 3654;

std::string lineMessage(long long line, const std::string& what)
{
    return "Ligne " + std::to_string(line) + " : " + what;
}

// A row shorter than its header, or one without a list of cells, reads as empty cells. The empty
// value is static because the function returns a reference that must outlive the call.
const Json& cellAt(const Json& cells, std::optional<size_t> index)
{
    static const Json kEmpty = "";
    if (!index || !cells.is_array() || *index >= cells.size())
        return kEmpty;
    return cells[*index];
}

// Empty text is a valid answer (gender not given); nullopt means something was written that is not
// in the lists. The lists hold folded forms, such as "garcon", because they are compared with the
// folded key.
std::optional<std::string> genderOf(const std::string& text)
{
    const std::string key = sheets::foldedKey(text);
    static const char* const kMale[] = {"m", "masculin", "masc", "garcon", "g", "h", "homme", "male", "boy"};
    static const char* const kFemale[] = {"f", "feminin", "fem", "fille", "femme", "female", "girl"};
    if (key.empty())
        return std::string();
    for (const char* word : kMale)
        if (key == word)
            return std::string("M");
    for (const char* word : kFemale)
        if (key == word)
            return std::string("F");
    return std::nullopt;
}

// The date of a cell: a number is a spreadsheet day number.
std::optional<std::string> dateOf(const Json& cell, const std::string& text)
{
    if (cell.is_number()) {
        if (cell.get<double>() < kFirstTypedSerial)
            return std::nullopt;
        return sheets::dateFromSerial(cell.get<double>());
    }
    if (text.empty())
        return std::string();
    if (auto date = sheets::readDate(text))
        return date;
    // Reached only when the text does not read as a written date. "40000" passes the limit and is
    // converted as a day number; "2010" is below 3654 and stays unreadable.
    if (const auto number = typedNumberText(text); number && !number->empty()) {
        double serial = 0;
        std::from_chars(number->data(), number->data() + number->size(), serial);
        if (serial >= kFirstTypedSerial)
            return sheets::dateFromSerial(serial);
    }
    return std::nullopt;
}

bool isCapitalWord(const std::string& word)
{
    size_t letters = 0;
    for (const char c : word)
        if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            ++letters;
    // Two letters are required so that an initial does not count: in "RAKOTO J. Marie" the last
    // name stops before "J.". The lowerCase test rules out words that have no case at all.
    return letters >= 2 && upperCase(word) == word && lowerCase(word) != word;
}

// "12/03/2010 à Antsirabe": the first word is the date, the rest after "à"
// the place.
std::pair<std::string, std::string> splitDateAndPlace(const std::string& text)
{
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return {text, {}};
    std::string place = trimWhiteSpace(std::string_view(text).substr(blank));
    // Each prefix ends with a blank, so the "A" of "Antsirabe" is not taken for the word "A" and
    // cut off.
    for (const char* word : {"à ", "À ", "a ", "A ", "- ", ", "})
        if (place.starts_with(word))
            place = trimWhiteSpace(place.substr(std::string_view(word).size()));
    return {text.substr(0, blank), place};
}

}  // namespace

std::pair<std::string, std::string> splitFullName(const std::string& fullName)
{
    std::istringstream words(trimWhiteSpace(fullName));
    std::vector<std::string> parts;
    for (std::string word; words >> word;)
        parts.push_back(word);
    if (parts.empty())
        return {};
    // Only capitals at the start count: "Jean RAKOTO" has none there, so the fallback below gives
    // ("Jean", "RAKOTO"). A single word becomes the last name, with empty first names.
    size_t capitals = 0;
    while (capitals < parts.size() && isCapitalWord(parts[capitals]))
        ++capitals;
    // All in capitals, or none: the first word is the last name.
    if (capitals == 0 || capitals == parts.size())
        capitals = 1;
    auto join = [&](size_t from, size_t to) {
        std::string text;
        for (size_t i = from; i < to; ++i)
            text += (i > from ? " " : "") + parts[i];
        return text;
    };
    return {join(0, capitals), join(capitals, parts.size())};
}

std::string quotedCell(const std::string& text)
{
    std::string line;
    for (const char c : text)
        line += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    line = trimWhiteSpace(line);
    if (line.size() <= kQuotedLength)
        return "« " + line + " »";
    // line[end] is the first byte left out. While it is a UTF-8 continuation byte the cut moves
    // back, so no character is split: an "é" on bytes 59 and 60 moves the cut to 59 and is dropped
    // whole.
    size_t end = kQuotedLength;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        --end;
    return "« " + line.substr(0, end) + "… »";
}

StudentLine readStudentLine(const Json& row, const StudentHeader& header)
{
    StudentLine result;
    result.line = static_cast<long long>(toNumber(member(row, "line"), 0.0));
    const Json& cells = memberOrNull(row, "cells");

    // The raw texts first, cleaned as any pupil's texts are.
    Json raw = Json::object();
    for (const RecognisedColumn& column : header.columns)
        raw[columnKey(column.kind)] = cellText(cellAt(cells, column.index));
    // The two combined columns are not among the fields withCleanStudentTexts handles, so they are
    // named here to get the same cleaning.
    raw = withCleanTexts(withCleanStudentTexts(raw),
                         {{"full_name", TextLines::Single}, {"birth_date_place", TextLines::Single}});
    auto text = [&](StudentColumn kind) {
        const Json* value = member(raw, columnKey(kind));
        return value && value->is_string() ? trimWhiteSpace(value->get<std::string>()) : std::string();
    };
    // Cleans a value that has no column of its own by passing it under first_name, one of the
    // single-line fields.
    auto cleanOne = [](const std::string& value) {
        return trimWhiteSpace(withCleanStudentTexts(Json{{"first_name", value}})["first_name"].get<std::string>());
    };

    Json& student = result.student;
    auto problem = [&](const std::string& what) { result.problems.push_back(lineMessage(result.line, what)); };

    if (header.indexOf(Matricule))
        student["matricule"] = text(Matricule);
    // A last-name column takes precedence: a full-name column beside it is then not read, not even
    // for the first names.
    if (header.indexOf(LastName)) {
        student["last_name"] = text(LastName);
    } else if (header.indexOf(FullName)) {
        const auto [last, first] = splitFullName(text(FullName));
        student["last_name"] = last;
        student["first_name"] = first;
    }
    // An empty first-name cell does not erase the first names already split from the full name;
    // without those, the key is still set, to empty text.
    if (header.indexOf(FirstName)) {
        const std::string first = text(FirstName);
        if (!first.empty() || !student.contains("first_name"))
            student["first_name"] = first;
    }
    // The header must have a last-name or a full-name column: with neither, the lookup would
    // insert null and get would throw. A missing first name is not reported here.
    if (student["last_name"].get<std::string>().empty())
        problem("nom manquant.");

    if (header.indexOf(Gender)) {
        const std::string written = text(Gender);
        if (const auto gender = genderOf(written)) {
            student["gender"] = *gender;
        } else {
            student["gender"] = "";
            problem("sexe illisible " + quotedCell(written) + " (M ou F attendu).");
        }
    }

    // Takes the raw cell as well as its text, because a numeric cell must reach dateOf as a number
    // to be read as a day number. An empty cell gives an empty date and no problem.
    auto readBirthDate = [&](const Json& cell, const std::string& written) {
        if (const auto date = dateOf(cell, written)) {
            student["birth_date"] = *date;
        } else {
            student["birth_date"] = "";
            problem("date de naissance illisible " + quotedCell(written.empty() ? cellText(cell) : written) + ".");
        }
    };
    if (header.indexOf(BirthDate)) {
        readBirthDate(cellAt(cells, header.indexOf(BirthDate)), text(BirthDate));
    } else if (header.indexOf(BirthDateAndPlace)) {
        const Json& cell = cellAt(cells, header.indexOf(BirthDateAndPlace));
        // A numeric cell can hold only the date, so there is no place to split off and birth_place
        // is not set from it.
        if (cell.is_number()) {
            readBirthDate(cell, text(BirthDateAndPlace));
        } else {
            const auto [date, place] = splitDateAndPlace(text(BirthDateAndPlace));
            readBirthDate(Json(date), date);
            // A separate birth-place column wins over the place found beside the date, even when
            // its own cell is empty.
            if (!header.indexOf(BirthPlace))
                student["birth_place"] = cleanOne(place);
        }
    }
    if (header.indexOf(BirthPlace))
        student["birth_place"] = text(BirthPlace);
    if (header.indexOf(Address))
        student["address"] = text(Address);
    if (header.indexOf(Guardian))
        student["guardian"] = text(Guardian);
    if (header.indexOf(Phone))
        student["phone"] = text(Phone);
    return result;
}

}  // namespace kerovane::actions
