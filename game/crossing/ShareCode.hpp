#pragma once
// A puzzle description as one short line of text that players pass to each other: in a
// message, pasted into the editor, or after "#p=" in the page address.
//
//   FL <version> <length: 2> <puzzle: bits, 6 a character> <checksum: 4>
//
// Every character after "FL" is of the URL-safe alphabet A-Z a-z 0-9 - _. The version is '1'
// today; the framing (prefix, version, length, checksum) stays the same in every version, so an
// older game can tell a newer code from a damaged one. The length is the whole code's; the
// checksum a CRC-24 of everything before it, which catches any one character changed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/crossing/Description.hpp"

namespace crossing {

constexpr int shareCodeVersion = 1;

// The code of a description (one the reader accepted). Throws DescriptionError for what the
// code cannot carry (a title of more than 200 characters).
std::string encodeShareCode(const Description& d);

// A code in the framing every version keeps, around the puzzle's symbols `body`: how a later
// version's code looks to this one (and how tests make one).
std::string framedShareCode(char version, std::string_view body);

enum class ShareFault : std::uint8_t {
    None,
    Empty,       // nothing pasted
    NotACode,    // not one of our codes at all
    CutShort,    // characters missing at the end
    Damaged,     // a character changed, added or lost
    Newer,       // made by a later version of the game
    NotAPuzzle,  // intact, but what it says is no puzzle the game can read
    Unsolvable,
    TooBig,  // the solver could not finish within its bound
};

struct SharedPuzzle {
    ShareFault fault = ShareFault::None;
    std::string detail;                  // for NotAPuzzle: the field at fault
    nlohmann::ordered_json description;  // in the description files' form
    int optimum = 0;                     // crossings of a shortest win
    bool ok() const { return fault == ShareFault::None; }
};

// Reads a code (spaces around it, line breaks in it and a page address before "#p=" are
// ignored) and proves the puzzle it describes within `cap` positions.
SharedPuzzle decodeShareCode(std::string_view code, std::size_t cap);
// The same without the proof (a draft kept while it is composed may be unsolvable yet).
SharedPuzzle readShareCode(std::string_view code);

// The name a character of this look has unless renamed, numbered when the look is there more
// than once: "money_bag" -> "MoneyBag". Such names take a few bits of a code; others are spelled.
std::string defaultName(std::string_view look);

// The phrase key of a fault's message ("editor/code_damaged", ...) and its English text.
std::string shareFaultKey(ShareFault f);
std::string shareFaultText(ShareFault f);

// A description value in the files' form: title, seats, limit, cast (bank 1's first), rules.
nlohmann::ordered_json descriptionJson(const Description& d);
// As the description files write it: one line per character and per rule.
std::string descriptionText(const nlohmann::ordered_json& description);

}  // namespace crossing
