/*
 * Turns a loss reason into its sentence in one language by looking up the phrase and replacing
 * each {token} with a shown name or a value.
 */
#include "game/rules/ReasonText.hpp"

namespace {
void fill(std::string& text, const std::string& token, const std::string& value) {
    const std::string mark = "{" + token + "}";
    // The search goes on behind the inserted value, so a value that contains its own mark cannot
    // loop forever.
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}
}  // namespace

std::string shownNameKey(const std::string& objectName) {
    return "names/" + objectName;
}

std::vector<std::string> keysOf(const ReasonText& reason, const std::string& sentence) {
    std::vector<std::string> keys{reason.phrase};
    for (const auto& [token, name] : reason.characters)
        if (sentence.find("{" + token + "}") != std::string::npos)
            keys.push_back(shownNameKey(name));
    return keys;
}

std::string formatReason(const ReasonText& reason, const PhraseLookup& phrases) {
    // An empty lookup is caught here, before the calls below would throw.
    std::optional<std::string> sentence = phrases ? phrases(reason.phrase) : std::nullopt;
    if (!sentence) return {};
    std::string text = *sentence;
    for (const auto& [token, name] : reason.characters)
        fill(text, token, phrases(shownNameKey(name)).value_or(name));
    for (const auto& [token, value] : reason.values) fill(text, token, value);
    return text;
}
