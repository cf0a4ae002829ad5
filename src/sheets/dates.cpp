/*
 * Converts dates between spreadsheet day numbers, YYYY-MM-DD text and the forms people type. Text
 * is cut into digit runs by splitDate, the callers check the layout, and checkedDate decides
 * whether the date exists. Day numbers are plain differences in days from kEpoch. Functions that
 * can fail return an empty optional, except frenchDate, which gives back its input unchanged.
 */
#include "sheets/dates.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kerovane::sheets {

namespace {

using namespace std::chrono;

// Day 61 falls on 1900-03-01 with this origin, and 2010-03-05 is day 40242.
constexpr sys_days kEpoch = sys_days(year{1899} / December / 30);
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;

std::string isoText(const year_month_day& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The ranges are tested first because the chrono month and day types hold only small unsigned
// values. ok() then refuses what depends on the month or the year, such as 31/02/2010 or
// 29/02/2023.
std::optional<std::string> checkedDate(int y, int m, int d)
{
    if (y < kFirstYear || y > kLastYear || m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok())
        return std::nullopt;
    return isoText(date);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The runs of digits of `text` and the one separator between each pair, or
// false when the text is not digits and separators only.
struct Parts {
    // Views into the text given to splitDate, which has to outlive them.
    std::vector<std::string_view> numbers;
    std::vector<char> separators;
};

// A leading, doubled or trailing separator is refused, as is a run of more than four digits. For a
// text that is not empty there is one separator fewer than numbers, so three numbers guarantee
// separators[0] and separators[1]. Empty text gives empty Parts, which callers refuse by the
// count.
std::optional<Parts> splitDate(std::string_view text)
{
    Parts parts;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == start || i - start > 4)
            return std::nullopt;
        parts.numbers.push_back(text.substr(start, i - start));
        if (i == text.size())
            break;
        parts.separators.push_back(text[i++]);
        if (i == text.size())
            return std::nullopt;
    }
    return parts;
}

// Expects digits only; the four-digit limit in splitDate keeps the value far from overflow.
int toInt(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The date part of a date followed by a time: what comes before a "T" that
// follows a digit, or before the first blank.
std::string_view withoutTime(std::string_view text)
{
    // Needs trimmed text: a leading blank would cut everything away. What follows the blank or the
    // "T" is not examined.
    const size_t blank = text.find(' ');
    if (blank != std::string_view::npos)
        text = text.substr(0, blank);
    const size_t t = text.find('T');
    if (t != std::string_view::npos && t > 0 && isDigit(text[t - 1]))
        text = text.substr(0, t);
    return text;
}

}  // namespace

std::optional<std::string> dateFromSerial(double serial)
{
    // Day 2958465 is 9999-12-31, so 2958465.9 still passes and is floored to that day. The bounds
    // also keep the cast to long in range.
    if (!std::isfinite(serial) || serial < 1 || serial >= 2958466)
        return std::nullopt;
    const sys_days date = kEpoch + days{static_cast<long>(std::floor(serial))};
    const year_month_day ymd{date};
    // Day 1 passes the test above but lands on 1899-12-31 and is refused here; day 2 gives
    // 1900-01-01.
    if (static_cast<int>(ymd.year()) < kFirstYear || static_cast<int>(ymd.year()) > kLastYear)
        return std::nullopt;
    return isoText(ymd);
}

std::optional<double> serialFromDate(std::string_view isoDate)
{
    const auto parts = splitDate(isoDate);
    // Exact widths are required, so "2010-3-5" gives none. frenchDate relies on this to cut at
    // fixed positions.
    if (!parts || parts->numbers.size() != 3 || parts->separators != std::vector<char>{'-', '-'} ||
        parts->numbers[0].size() != 4 || parts->numbers[1].size() != 2 || parts->numbers[2].size() != 2)
        return std::nullopt;
    const int y = toInt(parts->numbers[0]);
    const int m = toInt(parts->numbers[1]);
    const int d = toInt(parts->numbers[2]);
    if (!checkedDate(y, m, d))
        return std::nullopt;
    const sys_days date = year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)};
    return static_cast<double>((date - kEpoch).count());
}

std::optional<std::string> readDate(std::string_view text)
{
    const auto parts = splitDate(withoutTime(trimmed(text)));
    // Both separators have to be the same: "05/03-2010" is refused.
    if (!parts || parts->numbers.size() != 3 || parts->separators[0] != parts->separators[1])
        return std::nullopt;
    const char separator = parts->separators[0];
    if (separator != '/' && separator != '-' && separator != '.')
        return std::nullopt;
    const auto& n = parts->numbers;
    // The four-digit number tells the order: first, it is a year followed by month and day; last,
    // the day comes first, so "5/3/2010" gives 2010-03-05. "05/03/10" matches neither.
    if (n[0].size() == 4 && n[1].size() <= 2 && n[2].size() <= 2 && separator != '.')
        return checkedDate(toInt(n[0]), toInt(n[1]), toInt(n[2]));
    if (n[2].size() == 4 && n[0].size() <= 2 && n[1].size() <= 2)
        return checkedDate(toInt(n[2]), toInt(n[1]), toInt(n[0]));
    return std::nullopt;
}

std::string frenchDate(std::string_view isoDate)
{
    // Used only as a check: once it passes, the text is exactly ten characters long and the
    // offsets below hold.
    if (!serialFromDate(isoDate))
        return std::string(isoDate);
    return std::string(isoDate.substr(8, 2)) + "/" + std::string(isoDate.substr(5, 2)) + "/" +
           std::string(isoDate.substr(0, 4));
}

}  // namespace kerovane::sheets
