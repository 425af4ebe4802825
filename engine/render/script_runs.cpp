/*
 * Turns UTF-8 text into runs of one script in three passes: decode it into classified pieces, give
 * each piece a script, then join neighbours of the same script. The pieces are views of the input
 * bytes, not re-encoded characters, so the runs put end to end give back the input exactly,
 * invalid bytes included. Empty text gives no runs.
 */
#include "engine/render/script_runs.hpp"

namespace fl {

// Needs i < s.size(). Each path moves i forward by at least one byte, which is what ends the loop
// in splitScriptRuns.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++i;
        return c;
    }
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E0 A4
    // B8 gives 0, then 0x24, then 0x938.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(i + static_cast<std::size_t>(k));
        // Only the lead byte is skipped, so a good character after a broken one survives: C3 41
        // gives U+FFFD, then 'A'.
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

namespace {

enum class Kind { Latin, Devanagari, Neutral };

Kind kindOf(char32_t c) {
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF) ||
        (c >= 0x1CD0 && c <= 0x1CFF) || c == 0x200C || c == 0x200D)
        return Kind::Devanagari;
    // What both font families carry: space, digits and the common ASCII punctuation.
    if (c == ' ' || (c >= '0' && c <= '9')) return Kind::Neutral;
    switch (c) {
        case '!':
        case '"':
        case '#':
        case '%':
        case '\'':
        case '(':
        case ')':
        case ',':
        case '-':
        case '.':
        case '/':
        case ':':
        case ';':
        case '?':
        case '[':
        case ']':
        case '{':
        case '}':
        case '|':
            return Kind::Neutral;
        default:
            return Kind::Latin;
    }
}

}  // namespace

std::vector<ScriptRun> splitScriptRuns(std::string_view text) {
    struct Piece {
        Kind kind;
        std::string_view bytes;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t from = i;
        Kind k = kindOf(nextCodePoint(text, i));
        pieces.push_back({k, text.substr(from, i - from)});
    }
    // A neutral character joins the Devanagari run when the next non-neutral character is
    // Devanagari and the previous one is Devanagari too (or there is none): the digits of
    // "स्तर 7 में" stay in one run, while "Level 7 " stays Latin.
    std::vector<Script> scripts(pieces.size(), Script::Latin);
    Kind before = Kind::Neutral;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != Kind::Neutral) {
            scripts[i] = pieces[i].kind == Kind::Devanagari ? Script::Devanagari : Script::Latin;
            before = pieces[i].kind;
            continue;
        }
        std::size_t j = i;
        while (j < pieces.size() && pieces[j].kind == Kind::Neutral) ++j;
        // Neutral here means the text ended, so trailing neutrals go to Latin: "स्तर 7" splits
        // before the space, while "7 स्तर" is one Devanagari run.
        Kind after = j < pieces.size() ? pieces[j].kind : Kind::Neutral;
        bool deva = after == Kind::Devanagari && before != Kind::Latin;
        for (std::size_t k = i; k < j; ++k) scripts[k] = deva ? Script::Devanagari : Script::Latin;
        // The loop's own ++i then lands on j, the first piece after the neutral stretch.
        i = j - 1;
    }
    std::vector<ScriptRun> runs;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (runs.empty() || runs.back().script != scripts[i]) runs.push_back({scripts[i], {}});
        runs.back().text += pieces[i].bytes;
    }
    return runs;
}

}  // namespace fl
