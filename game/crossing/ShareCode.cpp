/*
 * Packs a puzzle description into one short line of text and reads it back. A code is the prefix,
 * a version character, the total length, the body and a checksum; the body is a bit stream cut
 * into six-bit symbols. payload writes and readPayload reads the same fields in the same order and
 * widths, so a change to one needs its twin in the other. Reading runs from cheap tests to costly
 * ones: framing, checksum, version, bits, parseDescription and, if the caller gives a cap, the
 * solver. The rest words the faults and lays descriptions out as JSON text.
 */
#include "game/crossing/ShareCode.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace crossing {
namespace {

using ojson = nlohmann::ordered_json;

// A symbol's place is its six-bit value, and the 64 places cover the whole range. These are the
// URL-safe Base64 symbols, so a code needs no escaping in a page address. Reordering them would
// change what existing codes mean.
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view prefix = "FL";
constexpr std::size_t lengthChars = 2, checksumChars = 4;
// The characters around the body: 2 + 1 + 2 + 4 = 9. The body therefore starts at 9 - 4 = 5.
constexpr std::size_t framing = prefix.size() + 1 + lengthChars + checksumChars;
// Counted in bytes, so a title in a script that needs several bytes per letter reaches it sooner.
constexpr std::size_t longestTitle = 200;

int symbolValue(char c) {
    const auto at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// '1'..'9' are versions 1 to 9; any other symbol of the alphabet a version after them.
int versionOf(char c) {
    // decodeShareCode treats 0 as damage, and 10 as newer for as long as shareCodeVersion is a
    // single digit.
    if (c >= '1' && c <= '9') return c - '0';
    return c == '0' ? 0 : 10;
}

// CRC-24 (polynomial 0x864CFB): any error burst of up to 24 bits, so any one character
// changed, is caught.
std::uint32_t crc24(std::string_view s) {
    std::uint32_t crc = 0xB704CE;
    for (unsigned char c : s) {
        crc ^= static_cast<std::uint32_t>(c) << 16;
        for (int i = 0; i < 8; ++i) {
            crc <<= 1;
            // The constant has no bit 24, so a carried-out bit stays set above the register. Later
            // shifts move it further up, away from the low 24 bits, and the mask at the end drops
            // it.
            if (crc & 0x1000000) crc ^= 0x864CFB;
        }
    }
    return crc & 0xFFFFFF;
}

// Fixed width, highest six bits first, filled from the back and padded with 'A' for zero. In two
// symbols 70 is 1 * 64 + 6, so "BG". Bits beyond count * 6 are lost: two symbols reach 4095, and
// four hold exactly the 24 bits of the checksum.
std::string symbols(std::uint32_t value, std::size_t count) {
    std::string s(count, 'A');
    for (std::size_t i = count; i-- > 0; value >>= 6) s[i] = alphabet[value & 63];
    return s;
}

// The inverse of symbols: "BG" gives 1 * 64 + 6 = 70. The caller must have checked the characters
// first, because the -1 of a foreign one would set the whole number's bits.
std::uint32_t valueOf(std::string_view s) {
    std::uint32_t v = 0;
    for (char c : s) v = v << 6 | static_cast<std::uint32_t>(symbolValue(c));
    return v;
}

// --- what version 1 knows by number --------------------------------------------------------
// Frozen: a new look or rule kind is added at the end, and older codes keep their meaning.

constexpr std::array<std::string_view, 60> looks = {
    "baby",          "bear",    "boatman",  "boy",      "cabbage",  "cannibal",     "carrot",
    "cat",           "chicken", "cook",     "corn",     "cow",      "daughter",     "doctor",
    "dog",           "farmer",  "father",   "fox",      "girl",     "goat",         "grandma",
    "grandpa",       "guard",   "hunter",   "husband",  "husband1", "husband2",     "husband3",
    "husband4",      "keeper",  "kid",      "kid_a",    "kid_b",    "lion",         "missionary",
    "money_bag",     "mother",  "mother_a", "mother_b", "mouse",    "ordinary_man", "pig",
    "police",        "priest",  "prince",   "princess", "rabbit",   "sheep",        "son",
    "strongest_man", "teen",    "thief",    "tiger",    "traitor",  "wife",         "wife1",
    "wife2",         "wife3",   "wife4",    "wolf"};
// The table fills 0 to 59, so 60 to 62 are free for later looks and are refused by the reader
// until then.
constexpr unsigned lookByName = 63;  // a look not in the table follows as a name

// A rule kind goes in a code as its place here: this order is the code's, so a new kind
// goes at the end (the game's own order of kinds may change).
constexpr std::array<std::string_view, 19> ruleKinds = {"win",
                                                        "TraitorScript",
                                                        "HuntersandSheepGameOver",
                                                        "dogaandpigsGameover",
                                                        "lionandfoxGameover",
                                                        "Greaternowin",
                                                        "gretaernowin2",
                                                        "Boysgirlswincondition",
                                                        "Savior",
                                                        "twomomGame",
                                                        "TwoMomGamOver",
                                                        "archenimiesGO",
                                                        "ObjectGo",
                                                        "StrongestManGo",
                                                        "TimeGame",
                                                        "Timetakenwincondition",
                                                        "leastmovesGameOver",
                                                        "kingandpawn",
                                                        "wolfandchildwincondition"};

// Titles: the common symbols take 6 bits, any other byte follows an escape.
constexpr std::string_view titleSymbols =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
// titleSymbols has 63 entries, 0 to 62, which leaves 63 free as the mark. An escaped byte costs 6
// + 8 = 14 bits.
constexpr unsigned titleEscape = 63;
// Names and looks: letters, digits and '_', 63 symbols.
constexpr std::string_view nameSymbols =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

}  // namespace

// Drops underscores and capitalises the letter after each, as well as the first: "strongest_man"
// becomes "StrongestMan". Writer and reader both derive usual names from it, so changing it would
// rename characters in codes already handed out.
std::string defaultName(std::string_view look) {
    std::string out;
    bool upper = true;
    for (char c : look) {
        if (c == '_') {
            upper = true;
            continue;
        }
        out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return out;
}

namespace {

// --- bits -----------------------------------------------------------------------------------

struct BitWriter {
    std::string bits;  // '0' and '1', first bit first
    void put(std::uint32_t v, int n) {
        // Takes the low n bits, highest first: put(5, 4) adds "0101". With n = 0 nothing is added,
        // which number relies on for the value 0.
        for (int i = n - 1; i >= 0; --i) bits += (v >> i & 1) ? '1' : '0';
    }
    // Any whole number from 0, in few bits when small (Elias gamma of v + 1).
    void number(std::uint32_t v) {
        // As many zeros as x has bits after its first, then x itself. For v = 4, x is 5 (binary
        // 101), so "00" and "101" are written; v = 0 takes the single bit "1". v must stay below
        // the largest 32-bit value, or x would wrap to 0.
        const std::uint32_t x = v + 1;
        int n = 0;
        while ((x >> n) > 1) ++n;
        put(0, n);
        put(x, n + 1);
    }
    std::string symbols() const {
        std::string out;
        // A last group shorter than six bits is filled with zeros: 8 bits make two symbols, the
        // second with 4 zeros of padding. BitReader::end checks for exactly that.
        for (std::size_t i = 0; i < bits.size(); i += 6) {
            unsigned v = 0;
            for (std::size_t k = 0; k < 6; ++k)
                v = v << 1 | (i + k < bits.size() && bits[i + k] == '1' ? 1u : 0u);
            out += alphabet[v];
        }
        return out;
    }
};

// Reading past the end, or a value no writer writes, stops the reading.
struct Unreadable {};

// Reads the stream in the order BitWriter wrote it. Failures leave as Unreadable, which
// decodeShareCode catches, so the functions in between need no error results.
struct BitReader {
    std::string_view code;  // the puzzle's symbols
    std::size_t at = 0;     // in bits
    bool bit() {
        if (at >= code.size() * 6) throw Unreadable{};
        // The symbols must belong to the alphabet by now. Bit 8, for example, lies in symbol 1 at
        // offset 2, so that symbol's value is shifted right by 5 - 2 = 3.
        const int v = symbolValue(code[at / 6]);
        const bool b = (v >> (5 - at % 6)) & 1;
        ++at;
        return b;
    }
    std::uint32_t get(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 1 | (bit() ? 1u : 0u);
        return v;
    }
    std::uint32_t number(std::uint32_t most) {
        int n = 0;
        // The 1 that ends the run of zeros is already the top bit of x, which is why x starts at 1
        // below. "00101" gives two zeros, then x grows 1, 2, 5, and 4 is returned. More than 31
        // zeros are refused, so x fits in 32 bits.
        while (!bit())
            if (++n > 31) throw Unreadable{};
        std::uint32_t x = 1;
        for (int i = 0; i < n; ++i) x = x << 1 | (bit() ? 1u : 0u);
        // `most` is the caller's limit, so counts are held in range before a loop runs on them.
        if (x - 1 > most) throw Unreadable{};
        return x - 1;
    }
    // What is left is the padding of the last symbol: fewer than 6 bits, all zero.
    void end() {
        // bit() stops at the end of the code, so the subtraction cannot go below zero. Six or more
        // bits left would mean a whole symbol that belongs to no field.
        if (code.size() * 6 - at >= 6) throw Unreadable{};
        while (at < code.size() * 6)
            if (bit()) throw Unreadable{};
    }
};

// --- the puzzle in bits ---------------------------------------------------------------------

constexpr int indexBits = 4;  // a cast of at most 16

void writeText(BitWriter& w, std::string_view s, std::string_view table, unsigned escape) {
    // The count is of bytes, not of symbols written, so an escaped byte counts once although it
    // takes two fields.
    w.number(static_cast<std::uint32_t>(s.size()));
    for (unsigned char c : s) {
        const auto at = table.find(static_cast<char>(c));
        if (at != std::string_view::npos) {
            w.put(static_cast<std::uint32_t>(at), 6);
        } else {
            w.put(escape, 6);
            w.put(c, 8);
        }
    }
}

std::string readText(BitReader& r, std::string_view table, unsigned escape, std::size_t most) {
    const auto n = r.number(static_cast<std::uint32_t>(most));
    std::string s;
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto v = r.get(6);
        // The escape is tested before the table. A value that is neither the escape nor a place in
        // the table ends the reading.
        if (v == escape)
            s += static_cast<char>(r.get(8));
        else if (v < table.size())
            s += table[v];
        else
            throw Unreadable{};
    }
    return s;
}

// Names have no escape, so their characters must come from nameSymbols. Anything else would go out
// as 63, which readName refuses.
void writeName(BitWriter& w, std::string_view s) {
    w.number(static_cast<std::uint32_t>(s.size()));
    for (char c : s) w.put(static_cast<std::uint32_t>(nameSymbols.find(c)), 6);
}

std::string readName(BitReader& r) {
    // At most 40 characters, for names and for looks spelled out.
    const auto n = r.number(40);
    std::string s;
    for (std::uint32_t i = 0; i < n; ++i) {
        const auto v = r.get(6);
        if (v >= nameSymbols.size()) throw Unreadable{};
        s += nameSymbols[v];
    }
    return s;
}

// A list of characters: a set in cast order as one bit each, else each by its index.
void writeList(BitWriter& w, const std::vector<int>& list, int castSize) {
    // Strictly ascending, because a set of bits can hold neither another order nor a repeat; such
    // lists go by index and come back as they were.
    const bool ascending =
        std::adjacent_find(list.begin(), list.end(), std::greater_equal<>()) == list.end();
    // The set costs castSize bits, the other form 4 per entry and at least 1 for the count. In a
    // cast of 8, {0, 3} needs at least 9 bits by index and goes as a set; {3} needs fewer than 8
    // and goes by index. An empty list goes by index too.
    const bool asSet = ascending && static_cast<int>(list.size()) * indexBits + 1 > castSize;
    w.put(asSet ? 1 : 0, 1);
    if (asSet) {
        for (int i = 0; i < castSize; ++i)
            w.put(std::find(list.begin(), list.end(), i) != list.end() ? 1 : 0, 1);
        return;
    }
    w.number(static_cast<std::uint32_t>(list.size()));
    for (int i : list) w.put(static_cast<std::uint32_t>(i), indexBits);
}

std::vector<int> readList(BitReader& r, int castSize) {
    std::vector<int> list;
    if (r.bit()) {
        for (int i = 0; i < castSize; ++i)
            if (r.bit()) list.push_back(i);
        return list;
    }
    // Repeats are allowed, so the count may exceed the cast.
    const auto n = r.number(64);
    for (std::uint32_t k = 0; k < n; ++k) {
        const int i = static_cast<int>(r.get(indexBits));
        // Four bits reach 15 whatever the cast's size, so in a cast of 5 the values 5 to 15 are
        // refused here.
        if (i >= castSize) throw Unreadable{};
        list.push_back(i);
    }
    return list;
}

// Gives the first member of that name. A name outside the cast would give cast.size(), which is no
// valid index, so the description has to be consistent already.
std::vector<int> indexes(const nlohmann::json& names, const std::vector<CastMember>& cast) {
    std::vector<int> out;
    for (auto& n : names) {
        const auto name = n.get<std::string>();
        const auto it = std::find_if(cast.begin(), cast.end(),
                                     [&](const CastMember& m) { return m.name == name; });
        out.push_back(static_cast<int>(it - cast.begin()));
    }
    return out;
}

std::vector<int> indexes(const std::vector<std::string>& names,
                         const std::vector<CastMember>& cast) {
    return indexes(nlohmann::json(names), cast);
}

// The lists come from the reader, which has checked them against the cast; the entries must have
// their "name" by the time of the call.
ojson namesOf(const std::vector<int>& list, const ojson& cast) {
    ojson a = ojson::array();
    for (int i : list) a.push_back(cast[static_cast<std::size_t>(i)]["name"]);
    return a;
}

std::string payload(const Description& d) {
    BitWriter w;
    const int n = static_cast<int>(d.cast.size());
    writeText(w, d.title, titleSymbols, titleEscape);
    // Three bits hold 0 to 7, so one less than the count covers 1 to 8 seats. The cast size below
    // is stored the same way: 1 to 16 in four bits.
    w.put(static_cast<std::uint32_t>(d.seats - 1), 3);
    // Just the presence of a limit is stored; readPayload puts gameLoadLimit in its place.
    w.put(d.limit ? 1 : 0, 1);
    w.put(static_cast<std::uint32_t>(n - 1), indexBits);
    for (const CastMember& m : d.cast) {
        const auto look = std::find(looks.begin(), looks.end(), m.look);
        if (look != looks.end()) {
            w.put(static_cast<std::uint32_t>(look - looks.begin()), 6);
        } else {
            w.put(lookByName, 6);
            writeName(w, m.look);
        }
        // The usual name, numbered or not, takes five bits; any other is spelled out.
        const std::string stem = defaultName(m.look);
        // 0 stands for the bare stem and 1 to 15 for a number after it. With the look "wolf",
        // "Wolf" is 0 and "Wolf2" is 2, while "Wolf16" or "Grey" is spelled out.
        std::optional<int> number;
        if (m.name == stem) number = 0;
        for (int k = 1; k <= 15 && !number; ++k)
            if (m.name == stem + std::to_string(k)) number = k;
        w.put(number ? 1 : 0, 1);
        if (number)
            w.put(static_cast<std::uint32_t>(*number), 4);
        else
            writeName(w, m.name);
        w.put(m.rows ? 1 : 0, 1);
        w.put(m.bank1 ? 0 : 1, 1);
        w.put(m.weight ? 1 : 0, 1);
        if (m.weight) w.number(static_cast<std::uint32_t>(*m.weight));
        // The two bits name one extra value or none, and the reader takes just one number after
        // them, so a member may have a time or a value but not both.
        w.put(m.timetaken ? 1 : m.objval ? 2 : 0, 2);
        if (m.timetaken) w.number(static_cast<std::uint32_t>(*m.timetaken));
        if (m.objval) w.number(static_cast<std::uint32_t>(*m.objval));
        w.number(static_cast<std::uint32_t>(m.saviour.size()));
        // Plain indexes rather than writeList, so the protectors keep their order without a flag
        // bit.
        for (int s : indexes(m.saviour, d.cast)) w.put(static_cast<std::uint32_t>(s), indexBits);
        w.number(static_cast<std::uint32_t>(m.Notcompatible.size()));
        for (auto& group : m.Notcompatible) writeList(w, indexes(group, d.cast), n);
    }
    w.number(static_cast<std::uint32_t>(d.rules.size()));
    for (const RuleDescription& r : d.rules) {
        const auto kind = std::find(ruleKinds.begin(), ruleKinds.end(), r.type);
        // Five bits leave room for 32 kinds. The type must be in ruleKinds, and ruleFieldsOf must
        // know it, since its result is dereferenced below.
        w.put(static_cast<std::uint32_t>(kind - ruleKinds.begin()), 5);
        // The order of ruleFieldsOf and its required flags are part of the code's format: altering
        // them for an existing kind would shift the bits of codes already made.
        for (const RuleField& f : *ruleFieldsOf(r.type)) {
            const bool present = r.fields.contains(f.name);
            // A required field has no presence bit, so it has to be there: the reader goes
            // straight on to its value.
            if (!f.required) w.put(present ? 1 : 0, 1);
            if (!present) continue;
            if (f.list)
                writeList(w, indexes(r.fields[f.name], d.cast), n);
            else
                w.number(r.fields[f.name].get<std::uint32_t>());
        }
    }
    return w.symbols();
}

// Rebuilds the description as JSON, not as a Description, so parseDescription can apply its own
// rules to it afterwards. Flags at their usual setting are left out, as descriptionJson does.
ojson readPayload(std::string_view code) {
    BitReader r{code};
    ojson d;
    d["title"] = readText(r, titleSymbols, titleEscape, longestTitle);
    d["seats"] = r.get(3) + 1;
    if (r.bit()) d["limit"] = gameLoadLimit;
    const int n = static_cast<int>(r.get(indexBits)) + 1;
    ojson cast = ojson::array();
    struct Ties {
        std::vector<int> saviour;
        std::vector<std::vector<int>> groups;
    };
    // Protectors and groups are kept as indexes for now, since they may point at members whose
    // names have not been read yet.
    std::vector<Ties> ties(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ojson c;
        const auto lookIndex = r.get(6);
        std::string look;
        if (lookIndex < looks.size())
            look = looks[lookIndex];
        else if (lookIndex == lookByName)
            look = readName(r);
        else
            throw Unreadable{};
        if (r.bit()) {
            const auto k = r.get(4);
            c["name"] = defaultName(look) + (k ? std::to_string(k) : "");
        } else {
            c["name"] = readName(r);
        }
        c["look"] = look;
        if (!r.bit()) c["rows"] = false;
        if (r.bit()) c["bank"] = 2;
        // This bound and those on the time and value below must be at least as wide as what a
        // description may hold, or a code written by payload would not open again.
        if (r.bit()) c["weight"] = r.number(1000);
        switch (r.get(2)) {
            case 0:
                break;
            case 1:
                c["timetaken"] = r.number(60);
                break;
            case 2:
                c["objval"] = r.number(1000);
                break;
            default:
                throw Unreadable{};
        }
        auto& t = ties[static_cast<std::size_t>(i)];
        const auto saviours = r.number(16);
        for (std::uint32_t k = 0; k < saviours; ++k) {
            const int s = static_cast<int>(r.get(indexBits));
            // Checked here because namesOf uses the index on the cast array without a test of its
            // own.
            if (s >= n) throw Unreadable{};
            t.saviour.push_back(s);
        }
        const auto groups = r.number(16);
        for (std::uint32_t k = 0; k < groups; ++k) t.groups.push_back(readList(r, n));
        cast.push_back(std::move(c));
    }
    // Protectors are named once every name is known.
    for (std::size_t i = 0; i < cast.size(); ++i) {
        if (!ties[i].saviour.empty()) cast[i]["saviour"] = namesOf(ties[i].saviour, cast);
        if (ties[i].groups.empty()) continue;
        ojson g = ojson::array();
        for (auto& group : ties[i].groups) g.push_back(namesOf(group, cast));
        cast[i]["Notcompatible"] = std::move(g);
    }
    d["cast"] = std::move(cast);
    ojson rules = ojson::array();
    const auto count = r.number(64);
    for (std::uint32_t k = 0; k < count; ++k) {
        const auto kind = r.get(5);
        // Must come before the lookups below: five bits can give 19 to 31, which have no entry in
        // ruleKinds.
        if (kind >= ruleKinds.size()) throw Unreadable{};
        ojson rule;
        rule["type"] = std::string(ruleKinds[kind]);
        for (const RuleField& f : *ruleFieldsOf(ruleKinds[kind])) {
            // The presence bit is read for optional fields alone; the short-circuit keeps a
            // required field from consuming one, matching payload.
            if (!f.required && !r.bit()) continue;
            // The names are taken from d["cast"] because the local array has been moved there.
            if (f.list)
                rule[f.name] = namesOf(readList(r, n), d["cast"]);
            else
                rule[f.name] = r.number(10000);
        }
        rules.push_back(std::move(rule));
    }
    d["rules"] = std::move(rules);
    // Has to be the last read, as it takes whatever remains for padding.
    r.end();
    return d;
}

std::string cleaned(std::string_view code) {
    // Lets a whole page address be pasted: what follows "#p=" is the code. Without that mark the
    // text is used from its start.
    const auto page = code.find("#p=");
    if (page != std::string_view::npos) code = code.substr(page + 3);
    // Spaces around it, and the line breaks a message may wrap it with.
    const auto first = code.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return "";
    code = code.substr(first, code.find_last_not_of(" \t\r\n") - first + 1);
    std::string out;
    // Line breaks inside the code are dropped, but inner spaces stay and make decodeShareCode
    // answer NotACode.
    for (char c : code)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

}  // namespace

// The stored length counts the whole code with its checksum: a body of 20 symbols gives 29,
// written "Ad". Two symbols hold lengths up to 4095. The checksum covers prefix, version and
// length as well as the body.
std::string framedShareCode(char version, std::string_view body) {
    std::string code = std::string(prefix) + version +
                       symbols(static_cast<std::uint32_t>(framing + body.size()), lengthChars) +
                       std::string(body);
    return code + symbols(crc24(code), checksumChars);
}

std::string encodeShareCode(const Description& d) {
    if (d.title.size() > longestTitle)
        throw DescriptionError(
            "title", "at most " + std::to_string(longestTitle) + " characters in a share code");
    // Adding the version to '0' gives the right digit for versions 1 to 9.
    return framedShareCode(static_cast<char>('0' + shareCodeVersion), payload(d));
}

SharedPuzzle readShareCode(std::string_view code) {
    // A cap of 0 skips the solver, so the result says nothing of whether the puzzle can be solved.
    return decodeShareCode(code, 0);
}

SharedPuzzle decodeShareCode(std::string_view pasted, std::size_t cap) {
    SharedPuzzle out;
    const std::string code = cleaned(pasted);
    // Clears the description, so a failed result carries no half-checked puzzle. `detail` is left
    // alone, which lets the handlers below set it first.
    auto fail = [&out](ShareFault f) {
        out.fault = f;
        out.description = nullptr;
        return out;
    };
    if (code.empty()) return fail(ShareFault::Empty);
    // Five characters are the least from which the declared length can be read. Testing the
    // symbols here is what allows valueOf and BitReader to use them unchecked.
    if (code.rfind(prefix, 0) != 0 || code.size() < prefix.size() + 1 + lengthChars ||
        !std::all_of(code.begin() + 2, code.end(), [](char c) { return symbolValue(c) >= 0; }))
        return fail(ShareFault::NotACode);
    const std::size_t declared = valueOf(std::string_view(code).substr(prefix.size() + 1, 2));
    const std::string_view head =
        std::string_view(code).substr(0, code.size() - std::min(code.size(), checksumChars));
    const bool intact = code.size() >= framing &&
                        crc24(head) == valueOf(std::string_view(code).substr(head.size()));
    // The length stands near the front, so it survives a lost ending: 20 characters of a code that
    // declares 29 are CutShort, while 29 with one changed are Damaged.
    if (!intact) return fail(code.size() < declared ? ShareFault::CutShort : ShareFault::Damaged);
    if (declared != code.size()) return fail(ShareFault::Damaged);
    // Read after the checksum has held, so a mistyped version character is reported as damage and
    // not as a newer version.
    const int version = versionOf(code[prefix.size()]);
    if (version > shareCodeVersion) return fail(ShareFault::Newer);
    if (version < 1) return fail(ShareFault::Damaged);
    try {
        // The body lies between the 5 characters before it and the 4 after it: for a code of 29
        // this takes 20 characters from position 5.
        out.description = readPayload(
            std::string_view(code).substr(framing - checksumChars, code.size() - framing));
    } catch (const Unreadable&) {
        return fail(ShareFault::NotAPuzzle);
    }
    Description d;
    try {
        // dump is inside the try as well, because it throws on text that is not valid UTF-8.
        d = parseDescription(out.description.dump());
    } catch (const DescriptionError& e) {
        out.detail = e.what();
        return fail(ShareFault::NotAPuzzle);
    } catch (const nlohmann::json::exception& e) {  // a title that is not UTF-8
        out.detail = e.what();
        return fail(ShareFault::NotAPuzzle);
    }
    if (cap == 0) return out;
    const Solution s = solve(d.puzzle, cap);
    // Tested before `solved`: a search that stopped at its cap has not shown that there is no
    // solution.
    if (s.capped) return fail(ShareFault::TooBig);
    if (!s.solved) return fail(ShareFault::Unsolvable);
    // One crew per crossing, so the number of crews is the number of crossings.
    out.optimum = static_cast<int>(s.crews.size());
    return out;
}

// Gives the phrase key for a fault, empty for None. The switch has no default, so a compiler can
// warn when a new fault lacks a case; the return after it serves values outside the enumeration.
std::string shareFaultKey(ShareFault f) {
    switch (f) {
        case ShareFault::None:
            return "";
        case ShareFault::Empty:
            return "editor/code_empty";
        case ShareFault::NotACode:
            return "editor/code_not_a_code";
        case ShareFault::CutShort:
            return "editor/code_cut_short";
        case ShareFault::Damaged:
            return "editor/code_damaged";
        case ShareFault::Newer:
            return "editor/code_newer";
        case ShareFault::NotAPuzzle:
            return "editor/code_not_a_puzzle";
        case ShareFault::Unsolvable:
            return "editor/code_unsolvable";
        case ShareFault::TooBig:
            return "editor/code_too_big";
    }
    return "";
}

// The English wording for the same faults as shareFaultKey; a new fault needs an entry in both.
std::string shareFaultText(ShareFault f) {
    switch (f) {
        case ShareFault::None:
            return "";
        case ShareFault::Empty:
            return "There is no code to open.";
        case ShareFault::NotACode:
            return "This is not a Ferry Logic puzzle code.";
        case ShareFault::CutShort:
            return "This code is cut short: characters are missing at its end.";
        case ShareFault::Damaged:
            return "This code is damaged: a character is wrong, missing or added.";
        case ShareFault::Newer:
            return "This code was made by a newer version of Ferry Logic: update the game to open "
                   "it.";
        case ShareFault::NotAPuzzle:
            return "This code does not describe a puzzle the game can play.";
        case ShareFault::Unsolvable:
            return "This puzzle has no solution, so it cannot be played.";
        case ShareFault::TooBig:
            return "This puzzle is too big for the game to prove it can be solved.";
    }
    return "";
}

// Writes the keys in the order readPayload builds them and leaves out what is at its usual
// setting, such as bank 1 or a member who rows. The limit keeps its actual value here, unlike in a
// share code.
ojson descriptionJson(const Description& d) {
    ojson j;
    j["title"] = d.title;
    j["seats"] = d.seats;
    if (d.limit) j["limit"] = *d.limit;
    ojson cast = ojson::array();
    for (const CastMember& m : d.cast) {
        ojson c;
        c["name"] = m.name;
        c["look"] = m.look;
        if (!m.rows) c["rows"] = false;
        if (!m.bank1) c["bank"] = 2;
        if (m.weight) c["weight"] = *m.weight;
        if (m.timetaken) c["timetaken"] = *m.timetaken;
        if (m.objval) c["objval"] = *m.objval;
        if (!m.saviour.empty()) c["saviour"] = m.saviour;
        if (!m.Notcompatible.empty()) c["Notcompatible"] = m.Notcompatible;
        cast.push_back(std::move(c));
    }
    j["cast"] = std::move(cast);
    ojson rules = ojson::array();
    for (const RuleDescription& r : d.rules) {
        ojson rule;
        rule["type"] = r.type;
        // Follows the order of ruleFieldsOf, not that of r.fields, so the output does not depend
        // on how the rule was put together.
        for (const RuleField& f : *ruleFieldsOf(r.type))
            if (r.fields.contains(f.name)) rule[f.name] = r.fields[f.name];
        rules.push_back(std::move(rule));
    }
    j["rules"] = std::move(rules);
    return j;
}

// One line of JSON with the files' spacing: {"name": "Wolf", "look": "wolf"}.
std::string oneLine(const ojson& v) {
    // Recurses through objects and arrays and leaves plain values to dump, which also quotes and
    // escapes the keys.
    if (v.is_object()) {
        std::string out = "{";
        for (auto it = v.begin(); it != v.end(); ++it)
            out += (it == v.begin() ? "" : ", ") + ojson(it.key()).dump() + ": " + oneLine(*it);
        return out + "}";
    }
    if (v.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + oneLine(v[i]);
        return out + "]";
    }
    return v.dump();
}

std::string descriptionText(const ojson& d) {
    std::string out = "{\n";
    bool first = true;
    for (auto& [k, v] : d.items()) {
        out += first ? "" : ",\n";
        first = false;
        out += "  " + ojson(k).dump() + ": ";
        // Arrays at the top level, such as cast and rules, get one line per element; other values
        // stay on the line of their key.
        if (v.is_array()) {
            out += "[";
            for (std::size_t i = 0; i < v.size(); ++i)
                out += (i ? ",\n    " : "\n    ") + oneLine(v[i]);
            // An empty array closes at once as "[]", without a line break.
            out += v.empty() ? "]" : "\n  ]";
        } else {
            out += v.dump();
        }
    }
    return out + "\n}\n";
}

}  // namespace crossing
