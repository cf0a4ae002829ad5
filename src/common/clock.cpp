/*
 * Gives the current time and its UTC texts, all drawn from now(), so that pinning the clock moves
 * every one of them together. The pinned instant is a single atomic number, which threads can read
 * while another sets it.
 */
#include "common/clock.h"

#include <atomic>
#include <cstdio>
#include <limits>

namespace kerovane {

namespace {
// Nanoseconds since the epoch, or INT64_MIN for "use the system clock".
std::atomic<long long> g_fixed{std::numeric_limits<long long>::min()};
}  // namespace

TimePoint now()
{
    // Loaded once, so that the test and the conversion see the same value even if the clock is
    // reset in between.
    const long long fixed = g_fixed.load();
    if (fixed == std::numeric_limits<long long>::min())
        return std::chrono::system_clock::now();
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(fixed)));
}

void setClockForTesting(std::optional<TimePoint> fixed)
{
    g_fixed = fixed ? std::chrono::duration_cast<std::chrono::nanoseconds>(fixed->time_since_epoch()).count()
                    : std::numeric_limits<long long>::min();
}

std::string todayDate()
{
    // floor rather than a cast: an instant before 1970 must fall in its own day, not the next one.
    const auto day = std::chrono::floor<std::chrono::days>(now());
    const std::chrono::year_month_day ymd{day};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

std::string nowIsoMillis()
{
    // One reading serves both date and time, so midnight cannot slip between them. Cutting to
    // milliseconds never rounds up: 59.9996 s is written 59.999.
    const auto t = std::chrono::floor<std::chrono::milliseconds>(now());
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day ymd{day};
    const std::chrono::hh_mm_ss hms{t - day};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
    return buffer;
}

int currentYear()
{
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(now())};
    return static_cast<int>(ymd.year());
}

}  // namespace kerovane
