// Share codes: any text pasted is read into a puzzle or refused with a fault, never a crash.
// The first byte picks what the rest is: 0 the pasted text itself, else the puzzle's symbols in
// a frame of a good checksum, so the reading past the checksum is fuzzed too. A code read gives
// a description the game reads, whose own code reads back as the same description.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.hpp"
#include "game/crossing/ShareCode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 1) {
        static constexpr std::string_view symbols =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        for (char& c : text) c = symbols[static_cast<unsigned char>(c) % 64];
        text = crossing::framedShareCode('1', text);
    }
    const crossing::SharedPuzzle shared = crossing::decodeShareCode(text, 2'000);
    if (!shared.ok()) {
        if (!shared.description.is_null()) fl::fuzz::broken("a refused code gave a puzzle");
        if (crossing::shareFaultText(shared.fault).empty())
            fl::fuzz::broken("a fault with no text");
        return 0;
    }
    crossing::Description d;
    try {
        d = crossing::parseDescription(shared.description.dump());
    } catch (const crossing::DescriptionError&) {
        fl::fuzz::broken("a code read gave a description the game refuses");
    }
    const auto again = crossing::readShareCode(crossing::encodeShareCode(d));
    if (!again.ok() || again.description != crossing::descriptionJson(d))
        fl::fuzz::broken("a code's puzzle does not come back from its own code");
    return 0;
}
