// Puzzle descriptions: any text is read into a puzzle or refused with a fault naming a field;
// a puzzle read is one the value can judge (every reference a character of its cast), so a
// short search over it never reads outside the cast.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "game/crossing/Description.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    crossing::Description d;
    try {
        d = crossing::parseDescription(text);
    } catch (const crossing::DescriptionError& e) {
        if (e.field().empty()) fl::fuzz::broken("a description fault names no field");
        return 0;
    }
    const int n = d.puzzle.size();
    if (n == 0 || n > 16 || d.puzzle.seats < 1 || d.puzzle.seats > 6)
        fl::fuzz::broken("a puzzle out of its bounds was read");
    for (auto& c : d.puzzle.characters) {
        for (int s : c.saviour)
            if (s < 0 || s >= n) fl::fuzz::broken("a protector outside the cast");
        for (auto& g : c.notCompatible)
            for (int s : g)
                if (s < 0 || s >= n) fl::fuzz::broken("an endangering character outside the cast");
    }
    crossing::solve(d.puzzle, 2'000);
    return 0;
}
