#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A loss reason as data: the sentence that says which rule broke, and who (and what numbers)
// fill it in. Building it needs the rule's data only; showing it needs the phrases of one
// language. So whatever decides a loss, a rule component in the scene or a judgement of a
// crossing state, names the same sentence, and the checker can ask for every text it reads.
struct ReasonText {
    // The key of the sentence.
    std::string phrase;
    // {token} -> the object name of a character, shown as that character's shown name.
    std::vector<std::pair<std::string, std::string>> characters;
    // {token} -> a value shown as it is (a number of coins, of minutes).
    std::vector<std::pair<std::string, std::string>> values;
};

// The key of the name a character is shown by: "names/" and its object name.
std::string shownNameKey(const std::string& objectName);

// Every key the reason reads with that sentence (its text in one language): the sentence's
// key first, then the shown name of each character whose {token} the sentence has.
std::vector<std::string> keysOf(const ReasonText& reason, const std::string& sentence);

// The texts of one language: a key's text, or nothing when that language lacks it.
using PhraseLookup = std::function<std::optional<std::string>(const std::string& key)>;

// The sentence in the language of `phrases`, with every {token} of the reason filled in. A
// missing sentence gives an empty text; a character without a shown name keeps its object
// name, so the sentence still says who. Other tokens are left as they are.
std::string formatReason(const ReasonText& reason, const PhraseLookup& phrases);
