#pragma once
// What the solver says of a puzzle as a puzzle: how long its best play is, how many ways reach
// it, how much of what can be reached leads nowhere. And a key that is the same for two puzzles
// that differ only by names, by swapping look-alikes, or by what no rule reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/crossing/Crossing.hpp"

namespace crossing {

struct Grade {
    bool solved = false;
    bool capped = false;          // too many positions to know
    int optimum = 0;              // crossings of a shortest win
    std::uint64_t solutions = 0;  // shortest wins, as sequences of crews (saturates)
    std::size_t positions = 0;    // positions reachable between crossings
    double deadEnds = 0;          // share of them from which no win can be reached
    double branching = 0;         // crossings that go on or win, per position
    std::size_t losses = 0;       // crossings that lose, over every position
    std::size_t overloads = 0;    // crossings the scales refuse, over every position
    int bringsBack = 0;  // crossings of one shortest win that carry back more than one rower
};

Grade grade(const Puzzle& p, std::size_t cap);

// The same text for puzzles alike but for names, the order of look-alikes and what no rule
// reads; different for puzzles that judge some crossing differently.
std::string canonicalKey(const Puzzle& p);

// The same text for puzzles that play alike: the same boat, cast size and rowers, and the same
// grade in every measure (two rule kinds that judge a cast alike, say). Two puzzles with
// different canonical keys can still have one play key; a level list shows only one of them.
std::string playKey(const Puzzle& p, const Grade& g);

// How hard a puzzle is to solve, from its grade: larger is harder, 0 for the unsolvable. The
// level list rises in it chapter by chapter, and the generator's catalogue gives it;
// content/puzzles/README.md says what it weighs.
double difficulty(const Grade& g);

}  // namespace crossing
