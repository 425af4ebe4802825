/*
 * Checks how a reason becomes the sentence a player reads, and which text keys that sentence
 * needs, with small tables in memory as the source of the texts. A reason holds a sentence key,
 * tokens paired with characters and tokens paired with numbers. formatReason() fetches the
 * sentence through a lookup function and fills in the tokens, while keysOf() is handed the
 * sentence and answers with keys.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/rules/ReasonText.hpp"

namespace {

// One language's texts, as a table would hold them.
PhraseLookup table(std::map<std::string, std::string> texts) {
    // The lambda owns the map, so the lookup outlives the argument. An unknown key gives nullopt,
    // which the caller can tell apart from an empty text.
    return [texts = std::move(texts)](const std::string& key) -> std::optional<std::string> {
        auto it = texts.find(key);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    };
}

// The last, empty braces are the number tokens. A character is looked up under its own name, so
// Son2 is read from names/Son2.
const ReasonText kLeftWithout{
    "ui/reason_left_without", {{"victim", "Son2"}, {"threat", "Mother"}, {"guard", "Father"}}, {}};

TEST(ReasonText, FillsInTheShownNamesOfTheCharactersInTheLanguageOfItsTable) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> texts;
        std::string shown;
    };
    const Case cases[] = {
        {"English",
         {{"ui/reason_left_without", "{victim} was left with {threat} while {guard} was away."},
          {"names/Son2", "Son 2"},
          {"names/Mother", "Mother"},
          {"names/Father", "Father"}},
         "Son 2 was left with Mother while Father was away."},
        {"Hindi, the names in another order",
         {{"ui/reason_left_without", "{guard} के न होने पर {victim} और {threat} साथ रह गए।"},
          {"names/Son2", "बेटा 2"},
          {"names/Mother", "माँ"},
          {"names/Father", "पिता"}},
         "पिता के न होने पर बेटा 2 और माँ साथ रह गए।"},
        {"a character without a shown name is still named",
         {{"ui/reason_left_without", "{victim} was left with {threat} while {guard} was away."},
          {"names/Mother", "Mother"}},
         "Son2 was left with Mother while Father was away."},
        {"a token used twice, and one the reason does not fill",
         {{"ui/reason_left_without", "{threat}! {threat} and {victim}, {level}"},
          {"names/Mother", "Mum"}},
         "Mum! Mum and Son2, {level}"},
        {"no sentence, no text", {{"names/Son2", "Son 2"}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatReason(kLeftWithout, table(c.texts)), c.shown) << c.what;
}

TEST(ReasonText, NumbersAreWrittenAsTheyAre) {
    // The table has no entry for 8 or 5: numbers go into the sentence without a lookup.
    ReasonText gold{"levels/Level14GameoverSide2", {}, {{"gold", "8"}, {"own", "5"}}};
    EXPECT_EQ(
        formatReason(
            gold, table({{"levels/Level14GameoverSide2", "{gold} coins, their own bags {own}"}})),
        "8 coins, their own bags 5");
}

// What the checker must find in every language: the sentence, and the names it shows.
TEST(ReasonText, ReadsTheShownNamesOfOnlyTheCharactersItsSentenceMentions) {
    EXPECT_EQ(keysOf(kLeftWithout, "{victim} was left with {threat} while {guard} was away."),
              (std::vector<std::string>{"ui/reason_left_without", "names/Son2", "names/Mother",
                                        "names/Father"}));
    EXPECT_EQ(keysOf(kLeftWithout, "The wolf ate the goat while {guard} was away."),
              (std::vector<std::string>{"ui/reason_left_without", "names/Father"}));
    // Even when no character is mentioned, the key of the sentence itself stays in the list.
    EXPECT_EQ(keysOf(kLeftWithout, ""), (std::vector<std::string>{"ui/reason_left_without"}));
    EXPECT_EQ(shownNameKey("Police"), "names/Police");
}

}  // namespace
