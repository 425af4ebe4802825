#pragma once
// Splitting a text into runs of one writing system, so that each run can be drawn with a font
// that has its glyphs: the Devanagari fonts have no Latin letters and the Latin ones have no
// Devanagari, and the text library has no font fallback of its own.
#include <string>
#include <string_view>
#include <vector>

namespace fl {

enum class Script { Latin, Devanagari };

struct ScriptRun {
    Script script;
    std::string text;  // UTF-8
    friend bool operator==(const ScriptRun&, const ScriptRun&) = default;
};

// Devanagari letters and signs (plus the joiners used inside conjuncts) go to Devanagari runs;
// spaces, digits and ASCII punctuation stay inside a Devanagari run only when Devanagari text
// follows them in the same run (they exist in both fonts); everything else is Latin.
std::vector<ScriptRun> splitScriptRuns(std::string_view utf8);

// Decodes one code point at `i` and advances it; invalid bytes decode as U+FFFD.
char32_t nextCodePoint(std::string_view utf8, std::size_t& i);

}  // namespace fl
