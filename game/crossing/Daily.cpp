#include "game/crossing/Daily.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "game/crossing/Description.hpp"
#include "game/crossing/Generate.hpp"

namespace fl {
namespace {

// Howard Hinnant's civil-calendar conversions: exact for every day of the proleptic calendar.
int daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int monthLength(int y, int m) {
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : len[m - 1];
}

// The generator's seeds the daily pool is read from: fixed, so a day's puzzle never depends on
// anything but the date (and the game's version of the generator).
constexpr std::uint32_t poolSeeds[] = {1, 2, 3, 4};

struct Family {
    std::string name;
    std::vector<DailyPuzzle> puzzles;  // in the band, in canonical-key order
};

// Every family with enough puzzles in the band that it never repeats one within a month: a
// family comes back every `families.size()` days.
std::vector<Family> readPool() {
    std::vector<Family> pool;
    for (const auto& name : familyNames()) {
        Family f{name, {}};
        std::set<std::string> keys;
        for (std::uint32_t seed : poolSeeds) {
            for (auto& d : familyCandidates(name, seed)) {
                crossing::Description desc;
                try {
                    desc = crossing::parseDescription(d.dump());
                } catch (const crossing::DescriptionError&) {
                    continue;
                }
                if (static_cast<int>(desc.cast.size()) > DailyBand::maxCast) continue;
                std::string key = crossing::canonicalKey(desc.puzzle);
                if (keys.count(key)) continue;
                crossing::Grade g = crossing::grade(desc.puzzle, DailyBand::maxPositions);
                if (!DailyBand::holds(g, static_cast<int>(desc.cast.size()))) continue;
                keys.insert(key);
                f.puzzles.push_back(DailyPuzzle{{}, name, d, g, key});
            }
        }
        std::sort(f.puzzles.begin(), f.puzzles.end(),
                  [](const DailyPuzzle& a, const DailyPuzzle& b) { return a.key < b.key; });
        pool.push_back(std::move(f));
    }
    // A month has at most 31 days: a family seen every F days appears up to ceil(31 / F) times
    // in one; it needs that many different puzzles.
    for (bool changed = true; changed;) {
        changed = false;
        const std::size_t n = pool.size();
        const std::size_t needed = n == 0 ? 1 : (31 + n - 1) / n;
        auto thin = std::find_if(pool.begin(), pool.end(),
                                 [&](const Family& f) { return f.puzzles.size() < needed; });
        if (thin != pool.end()) {
            pool.erase(thin);
            changed = true;
        }
    }
    return pool;
}

const std::vector<Family>& daily() {
    // Read once per run: grading the families takes a moment, the pool never changes.
    static const std::vector<Family> pool = readPool();
    return pool;
}

// A fixed shuffle of `n` items drawn from `seed` (the twister's raw output, modulo).
std::vector<std::size_t> shuffled(std::size_t n, std::uint32_t seed) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::mt19937 rng(seed);
    for (std::size_t i = n; i > 1; --i)
        std::swap(order[i - 1], order[rng() % static_cast<std::uint32_t>(i)]);
    return order;
}

}  // namespace

int dayNumber(const DailyDate& d) {
    return daysFromCivil(d.year, d.month, d.day);
}

DailyDate dateOfDay(int z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2), m, d};
}

int weekday(const DailyDate& d) {
    // 1970-01-01 was a Thursday (3).
    return ((dayNumber(d) % 7) + 7 + 3) % 7;
}

std::string isoDate(const DailyDate& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

std::optional<DailyDate> parseIsoDate(const std::string& t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    DailyDate d{std::stoi(t.substr(0, 4)), std::stoi(t.substr(5, 2)), std::stoi(t.substr(8, 2))};
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
        d.day > monthLength(d.year, d.month))
        return std::nullopt;
    return d;
}

DailyDate clampDaily(const DailyDate& d) {
    int n = d.year < 1 ? firstDailyDay : d.year > 9999 ? lastDailyDay : dayNumber(d);
    return dateOfDay(std::clamp(n, firstDailyDay, lastDailyDay));
}

bool DailyBand::holds(const crossing::Grade& g, int castSize) {
    return g.solved && !g.capped && g.optimum >= minOptimum && g.optimum <= maxOptimum &&
           castSize <= maxCast && g.positions <= maxPositions && (g.losses > 0 || g.deadEnds > 0);
}

DailyPuzzle dailyPuzzle(const DailyDate& date) {
    const auto& pool = daily();
    if (pool.empty())
        throw std::logic_error("the daily crossing has no family with puzzles in its band");
    const DailyDate day = clampDaily(date);
    const int n = dayNumber(day) - firstDailyDay;  // 0 and up
    const std::size_t families = pool.size();
    // Days go round the families in a fixed order of the date's numbers, so a family comes
    // back exactly every `families` days (what the month guarantee above counts on). Each time
    // it comes back it steps through its puzzles by a stride prime to their number: every one
    // of them has its day before any returns, whatever day one starts counting from.
    const std::size_t round = static_cast<std::size_t>(n) / families;
    const std::size_t slot = static_cast<std::size_t>(n) % families;
    const Family& f = pool[shuffled(families, 0x64a1u)[slot]];
    const std::size_t m = f.puzzles.size();
    const std::vector<std::size_t> order = shuffled(m, 0x9e37u + static_cast<std::uint32_t>(slot));
    std::size_t stride = m / 3 + 1;
    while (std::gcd(stride, m) != 1) ++stride;
    DailyPuzzle out = f.puzzles[order[(round * stride) % m]];
    out.date = day;
    return out;
}

}  // namespace fl
