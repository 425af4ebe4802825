#pragma once
// The daily crossing: one puzzle a day, the same for every player on that date. The day picks a
// family of the generator and one of its puzzles within the daily difficulty band, from numbers
// that depend on the date alone (the Mersenne twister's own output, never a distribution, so
// every standard library, the browser's included, gives the same puzzle).
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/crossing/Grade.hpp"

namespace fl {

// A calendar day (proleptic Gregorian).
struct DailyDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to the month's length
    auto operator<=>(const DailyDate&) const = default;
};

// Days since 1970-01-01 and back; any day of years 1 to 9999.
int dayNumber(const DailyDate& d);
DailyDate dateOfDay(int dayNumber);
// 0 Monday .. 6 Sunday.
int weekday(const DailyDate& d);
// "2027-01-02"; and back, nullopt for anything else (a day that does not exist included).
std::string isoDate(const DailyDate& d);
std::optional<DailyDate> parseIsoDate(const std::string& text);
// The first and last days the daily crossing knows: the clock of a device can say anything.
constexpr int firstDailyDay = 20089;   // 2025-01-01
constexpr int lastDailyDay = 2932896;  // 9999-12-31
// The date brought into the days the daily crossing knows.
DailyDate clampDaily(const DailyDate& d);

// The band every daily puzzle lies in: a shortest win of 7 to 13 crossings, some crossing that
// loses or a position that can no longer be won (nothing trivial), a cast that fits the phone
// screen, and few enough positions that the solver answers at once.
struct DailyBand {
    static constexpr int minOptimum = 7;
    static constexpr int maxOptimum = 13;
    static constexpr int maxCast = 10;
    static constexpr std::size_t maxPositions = 20'000;
    static bool holds(const crossing::Grade& g, int castSize);
};

struct DailyPuzzle {
    DailyDate date;
    std::string family;
    nlohmann::json description;  // a puzzle description (makeLevel reads it)
    crossing::Grade grade;
    std::string key;  // canonical: equal only for the same puzzle
};

// The puzzle of a day. Throws std::logic_error only if no family has a puzzle in the band (a
// generator that lost its families), never for a date.
DailyPuzzle dailyPuzzle(const DailyDate& date);

}  // namespace fl
