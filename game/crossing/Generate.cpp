/*
 * Writes puzzle descriptions family by family, filters them and returns those worth keeping as a
 * catalogue. Each family function builds a cast and rules as JSON and appends candidates;
 * allFamilies() ties the functions to their names. generate() sends every candidate through the
 * description reader, drops repeats, has it graded and drops what is too big, unsolvable, trivial
 * or plays like another. The random choices come from a Dice made afresh for each family from the
 * seed and the family's name, so the same seed gives the same candidates. catalogueJson() turns
 * the result into JSON with rounded grades and shortened keys.
 */
#include "game/crossing/Generate.hpp"

#include <cmath>
#include <cstdio>
#include <random>
#include <set>

#include "game/crossing/Description.hpp"

namespace fl {
namespace {

using nlohmann::json;

// The seed's own numbers, the same on every standard library.
struct Dice {
    // The output of mt19937 is fixed by the C++ standard, whereas the results of the standard
    // distributions and std::shuffle are not. That is why the draws below use a plain remainder.
    std::mt19937 rng;
    explicit Dice(std::uint32_t seed) : rng(seed) {}
    // Gives 0 to n - 1; n must be above zero, since the remainder by zero is undefined. Each call
    // uses up one number, so an added or removed draw shifts the later draws of the same family.
    int below(int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        // The list must not be empty, because below() would get 0.
        return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }
};

// "rows" is written only when false, since the reader takes a missing field as able to row.
// applyRowers keeps to the same form.
json person(const std::string& name, const std::string& look, bool rows = true) {
    json c = {{"name", name}, {"look", look}};
    if (!rows) c["rows"] = false;
    return c;
}

std::string numbered(const std::string& stem, int i) {
    return stem + std::to_string(i);
}

// Takes the half-open range from up to but not including to. Families push their groups one after
// another, so one index is enough to split a cast into the lists of a rule.
json names(const json& cast, std::size_t from, std::size_t to) {
    json a = json::array();
    for (std::size_t i = from; i < to; ++i) a.push_back(cast[i]["name"]);
    return a;
}

// Sets no limit; scales() adds that field to the finished object itself.
json puzzle(const std::string& title, int seats, const json& cast, const json& rules) {
    return json{{"title", title}, {"seats", seats}, {"cast", cast}, {"rules", rules}};
}

// Who rows: everyone, the first of each group, or a few chosen by the seed (never nobody).
std::vector<std::vector<bool>> rowerChoices(std::size_t n,
                                            const std::vector<std::size_t>& groupStarts,
                                            Dice& dice) {
    // Three choices come back in a fixed order, and they may coincide, in which case the repeat is
    // left for generate() to drop. One call uses n + 1 draws.
    std::vector<std::vector<bool>> out;
    out.emplace_back(n, true);
    // For three missionaries and three cannibals the group starts are 0 and 3, so the first of
    // each row. A start beyond the cast is ignored, as when a group is empty.
    std::vector<bool> firsts(n, false);
    for (auto g : groupStarts)
        if (g < n) firsts[g] = true;
    out.push_back(firsts);
    std::vector<bool> some(n, false);
    for (std::size_t i = 0; i < n; ++i) some[i] = dice.below(2) == 0;
    // One character picked at random rows whatever the coin tosses said, so the boat cannot be
    // left without a rower. It may be one who rows already.
    some[static_cast<std::size_t>(dice.below(static_cast<int>(n)))] = true;
    out.push_back(some);
    return out;
}

// rows needs an entry for each cast member. Both branches overwrite what person() wrote, and
// erasing a key that is absent does nothing.
void applyRowers(json& cast, const std::vector<bool>& rows) {
    for (std::size_t i = 0; i < cast.size(); ++i) {
        if (rows[i])
            cast[i].erase("rows");
        else
            cast[i]["rows"] = false;
    }
}

// --- the families ------------------------------------------------------------------------------

// Outnumbering: n missionaries and n cannibals (or n+1 against n).
void missionaries(std::vector<json>& out, Dice& dice) {
    // Five sizes, two surpluses, three boats and three rower choices make 90 candidates. The
    // largest cast is 6 missionaries and 7 cannibals, 13 in all, within the 16 the reader accepts.
    for (int n = 2; n <= 6; ++n)
        for (int extra = 0; extra <= 1; ++extra)
            for (int seats = 2; seats <= 4; ++seats) {
                json cast = json::array();
                for (int i = 1; i <= n; ++i)
                    cast.push_back(person(numbered("Missionary", i), "missionary"));
                for (int i = 1; i <= n + extra; ++i)
                    cast.push_back(person(numbered("Cannibal", i), "cannibal"));
                // Both the number of missionaries and the position of the first cannibal, which is
                // why it serves as a group start and as the split between Weak and Dominant.
                const std::size_t m = static_cast<std::size_t>(n);
                for (auto& rows : rowerChoices(cast.size(), {0, m}, dice)) {
                    // Works on a copy so that one rower choice leaves no trace in the next.
                    json c = cast;
                    applyRowers(c, rows);
                    out.push_back(puzzle("Missionaries and cannibals", seats, c,
                                         json::array({json{{"type", "win"}},
                                                      json{{"type", "Greaternowin"},
                                                           {"Dominant", names(c, m, c.size())},
                                                           {"Weak", names(c, 0, m)}}})));
                }
            }
}

// Protectors: n couples, a wife never with another husband unless her own is there.
void couples(std::vector<json>& out, Dice& dice) {
    // Four sizes, two boats and three rower choices make 24 candidates. Up to four couples have
    // numbered looks of their own; with five, the husbands share one look and the wives another.
    for (int n = 2; n <= 5; ++n)
        for (int seats = 2; seats <= 3; ++seats) {
            json cast = json::array();
            for (int i = 1; i <= n; ++i)
                cast.push_back(
                    person(numbered("Husband", i), n <= 4 ? numbered("husband", i) : "husband"));
            for (int i = 1; i <= n; ++i) {
                // With three couples, Wife2 gets the saviour list ["Husband2"] and the
                // Notcompatible list [["Husband1", "Husband3"]]: one protector, and one group of
                // those who endanger her. The husbands carry neither field, and the Savior rule
                // names the wives alone.
                json w = person(numbered("Wife", i), n <= 4 ? numbered("wife", i) : "wife");
                w["saviour"] = json::array({numbered("Husband", i)});
                json others = json::array();
                for (int j = 1; j <= n; ++j)
                    if (j != i) others.push_back(numbered("Husband", j));
                w["Notcompatible"] = json::array({others});
                cast.push_back(w);
            }
            const std::size_t m = static_cast<std::size_t>(n);
            for (auto& rows : rowerChoices(cast.size(), {0, m}, dice)) {
                json c = cast;
                applyRowers(c, rows);
                out.push_back(puzzle("Jealous couples", seats, c,
                                     json::array({json{{"type", "win"}},
                                                  json{{"type", "Savior"},
                                                       {"charachters", names(c, m, c.size())}}})));
            }
        }
}

// Two groups in one rule: `first` of size 1.. and `second`, the rule reading the first group
// under `firstField` and the second under `secondField`; every seat count and rower choice.
struct TwoGroups {
    // The text fields share one type and are filled in by position, so two swapped entries would
    // still compile. firstField and secondField become JSON keys and must match the spelling the
    // reader expects for that rule.
    const char* title;
    const char* rule;
    const char* firstName;
    const char* firstLook;
    const char* firstField;
    // Both ends are included, here and in the second pair.
    int firstMin, firstMax;
    const char* secondName;
    const char* secondLook;
    const char* secondField;
    int secondMin, secondMax;
};

// The first group always comes first in the cast, so its size h is also the position where the
// second begins. Each pair of sizes gives six candidates: two boats times three rower choices.
void twoGroups(std::vector<json>& out, Dice& dice, const TwoGroups& f) {
    for (int h = f.firstMin; h <= f.firstMax; ++h)
        for (int g = f.secondMin; g <= f.secondMax; ++g)
            for (int seats = 2; seats <= 3; ++seats) {
                json cast = json::array();
                for (int i = 1; i <= h; ++i)
                    cast.push_back(person(numbered(f.firstName, i), f.firstLook));
                for (int i = 1; i <= g; ++i)
                    cast.push_back(person(numbered(f.secondName, i), f.secondLook));
                const std::size_t m = static_cast<std::size_t>(h);
                for (auto& rows : rowerChoices(cast.size(), {0, m}, dice)) {
                    json c = cast;
                    applyRowers(c, rows);
                    out.push_back(
                        puzzle(f.title, seats, c,
                               json::array({json{{"type", "win"}},
                                            json{{"type", f.rule},
                                                 {f.firstField, names(c, 0, m)},
                                                 {f.secondField, names(c, m, c.size())}}})));
                }
            }
}

// Hunters and goats: a single hunter must not be left with a goat.
void hunters(std::vector<json>& out, Dice& dice) {
    // Two sizes of hunters and four of goats give 8 casts and 48 candidates. Goats can be chosen
    // as rowers like anyone else, because the choices go over the whole cast.
    twoGroups(out, dice,
              {"Hunters and goats", "HuntersandSheepGameOver", "Hunter", "hunter", "Hunters", 2, 3,
               "Goat", "goat", "goat", 1, 4});
}

// A traitor: nobody alone with a traitor unless someone else is there too.
void traitors(std::vector<json>& out, Dice& dice) {
    // One or two traitors with two to five guards give 48 candidates. The guards are the "people"
    // of the rule, and the traitors stand apart in their own list.
    twoGroups(out, dice,
              {"The traitor", "TraitorScript", "Traitor", "traitor", "traitors", 1, 2, "Guard",
               "guard", "people", 2, 5});
}

// Enemies alone together: dogs and pigs (the group keeps the peace) and lion and fox.
void enemies(std::vector<json>& out, Dice& dice) {
    // Two kinds, nine pairs of group sizes, one or two keepers and two boats make 72 candidates.
    // The keepers alone row, so there is always a rower and no choice is drawn from the dice.
    for (const char* type : {"dogaandpigsGameover", "lionandfoxGameover"})
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b)
                for (int keepers = 1; keepers <= 2; ++keepers) {
                    const bool dogs = std::string(type) == "dogaandpigsGameover";
                    const std::string la = dogs ? "dog" : "lion", lb = dogs ? "pig" : "fox";
                    const std::string na = dogs ? "Dog" : "Lion", nb = dogs ? "Pig" : "Fox";
                    json cast = json::array();
                    for (int i = 1; i <= keepers; ++i)
                        cast.push_back(person(numbered("Keeper", i), "keeper"));
                    // Both name lists must be complete before any animal is built, because each
                    // one lists the whole other side as its danger.
                    json as = json::array(), bs = json::array();
                    for (int i = 1; i <= a; ++i) as.push_back(numbered(na, i));
                    for (int i = 1; i <= b; ++i) bs.push_back(numbered(nb, i));
                    for (int i = 1; i <= a; ++i) {
                        json c = person(numbered(na, i), la, false);
                        // No saviour goes with this, which the reader accepts: it asks for
                        // Notcompatible when there is a saviour, not the other way round.
                        c["Notcompatible"] = json::array({bs});
                        cast.push_back(c);
                    }
                    for (int i = 1; i <= b; ++i) {
                        json c = person(numbered(nb, i), lb, false);
                        c["Notcompatible"] = json::array({as});
                        cast.push_back(c);
                    }
                    // The boat size does not touch the cast, so one cast serves both candidates.
                    // The rule lists those after the keepers.
                    for (int seats = 2; seats <= 3; ++seats) {
                        out.push_back(puzzle(
                            dogs ? "Dogs and pigs" : "Lion and fox", seats, cast,
                            json::array(
                                {json{{"type", "win"}},
                                 json{{"type", type},
                                      {"people", names(cast, static_cast<std::size_t>(keepers),
                                                       cast.size())}}})));
                    }
                    (void)dice;
                }
}

// Outnumbering with a protector: the priest keeps the peace where he is.
void priest(std::vector<json>& out, Dice& dice) {
    // Three sizes, two boats and three rower choices make 18 candidates, always with one cannibal
    // more than missionaries.
    for (int n = 2; n <= 4; ++n)
        for (int seats = 2; seats <= 3; ++seats) {
            json cast = json::array({person("Priest", "priest")});
            for (int i = 1; i <= n; ++i)
                cast.push_back(person(numbered("Missionary", i), "missionary"));
            for (int i = 1; i <= n + 1; ++i)
                cast.push_back(person(numbered("Cannibal", i), "cannibal"));
            // The priest takes position 0, which moves the groups up by one. With n = 2 the
            // missionaries are at 1 and 2 and the cannibals at 3 to 5, so m is 3. The priest is a
            // group of his own and therefore rows in the second choice too.
            const std::size_t m = static_cast<std::size_t>(n) + 1;
            for (auto& rows : rowerChoices(cast.size(), {0, 1, m}, dice)) {
                json c = cast;
                applyRowers(c, rows);
                out.push_back(puzzle(
                    "The priest", seats, c,
                    json::array({json{{"type", "win"}}, json{{"type", "gretaernowin2"},
                                                             {"Saviour", json::array({"Priest"})},
                                                             {"Dominant", names(c, m, c.size())},
                                                             {"Weak", names(c, 1, m)}}})));
            }
        }
}

// Boys and girls change banks.
void boysGirls(std::vector<json>& out, Dice& dice) {
    // There is no "win" rule here: Boysgirlswincondition decides the win. It must come after
    // Greaternowin in the list, because the reader takes the two groups from the rule already read
    // and refuses it otherwise.
    for (int n = 2; n <= 4; ++n)
        for (int seats = 2; seats <= 3; ++seats) {
            json cast = json::array();
            for (int i = 1; i <= n; ++i) cast.push_back(person(numbered("Boy", i), "boy"));
            for (int i = 1; i <= n; ++i) {
                json g = person(numbered("Girl", i), "girl");
                // The girls start on the far bank. They are also written after the boys, so the
                // reader, which puts bank 1 first, leaves the order as it is.
                g["bank"] = 2;
                cast.push_back(g);
            }
            const std::size_t m = static_cast<std::size_t>(n);
            for (auto& rows : rowerChoices(cast.size(), {0, m}, dice)) {
                json c = cast;
                applyRowers(c, rows);
                out.push_back(puzzle("Boys and girls", seats, c,
                                     json::array({json{{"type", "Greaternowin"},
                                                       {"Dominant", names(c, 0, m)},
                                                       {"Weak", names(c, m, c.size())}},
                                                  json{{"type", "Boysgirlswincondition"}}})));
            }
        }
}

// Two mothers: a child never with the other mother unless its own is there.
void mothers(std::vector<json>& out, Dice& dice) {
    // One to three children per mother, two boats and three rower choices make 18 candidates, with
    // at most eight characters.
    for (int kids = 1; kids <= 3; ++kids)
        for (int seats = 2; seats <= 3; ++seats) {
            json cast = json::array({person("MomA", "mother_a"), person("MomB", "mother_b")});
            json children = json::array();
            for (const char* fam : {"A", "B"})
                for (int i = 1; i <= kids; ++i) {
                    // KidB1 is protected by MomB and endangered by MomA; for the A children the
                    // two change places.
                    const std::string own = std::string("Mom") + fam,
                                      other = fam[0] == 'A' ? "MomB" : "MomA";
                    json k = person(std::string("Kid") + fam + std::to_string(i),
                                    fam[0] == 'A' ? "kid_a" : "kid_b");
                    k["saviour"] = json::array({own});
                    k["Notcompatible"] = json::array({json::array({other})});
                    cast.push_back(k);
                    // Gathers the children of both mothers, since the rule takes them as one list
                    // while each child carries its own protector.
                    children.push_back(k["name"]);
                }
            // Position 2 is the first child, KidA1. The mothers count as one group, so in the
            // second choice MomA and KidA1 row and MomB does not.
            for (auto& rows : rowerChoices(cast.size(), {0, 2}, dice)) {
                json c = cast;
                applyRowers(c, rows);
                out.push_back(puzzle(
                    "Two mothers", seats, c,
                    json::array({json{{"type", "win"}}, json{{"type", "twomomGame"},
                                                             {"Men", json::array({"MomA", "MomB"})},
                                                             {"charachters", children}}})));
            }
        }
}

// Guarded families: each child needs its own parent, and everyone the police officer against
// the thief.
void families(std::vector<json>& out, Dice& dice) {
    // Eight candidates: one or two sons, one or two daughters, two boats. The rowers are fixed as
    // Father, Mother and Police, so the dice are not used.
    for (int sons = 1; sons <= 2; ++sons)
        for (int daughters = 1; daughters <= 2; ++daughters)
            for (int seats = 2; seats <= 3; ++seats) {
                json cast = json::array({person("Father", "father"), person("Mother", "mother")});
                // Starts with the parents, who need the police against the thief as the children
                // do. Police and Thief themselves are never added to this list.
                json guarded = json::array({"Father", "Mother"});
                cast[0]["saviour"] = json::array({"Police"});
                cast[0]["Notcompatible"] = json::array({json::array({"Thief"})});
                cast[1]["saviour"] = json::array({"Police"});
                cast[1]["Notcompatible"] = json::array({json::array({"Thief"})});
                // Adds to cast and guarded together, so no child can be in the cast yet missing
                // from the rule.
                auto child = [&](const std::string& name, const std::string& look,
                                 const std::string& own, const std::string& other) {
                    json k = person(name, look, false);
                    // The two lists run in step: the child's own parent goes with the group
                    // holding the other parent, and Police goes with the group holding Thief.
                    // Changing the order of one means changing the other.
                    k["saviour"] = json::array({own, "Police"});
                    k["Notcompatible"] =
                        json::array({json::array({other}), json::array({"Thief"})});
                    cast.push_back(k);
                    guarded.push_back(name);
                };
                for (int i = 1; i <= sons; ++i)
                    child(numbered("Son", i), "son", "Father", "Mother");
                for (int i = 1; i <= daughters; ++i)
                    child(numbered("Daughter", i), "daughter", "Mother", "Father");
                // Police and Thief are named by the family members before they are in the cast.
                // That works because the reader resolves such names only once the whole cast is
                // known.
                cast.push_back(person("Police", "police"));
                cast.push_back(person("Thief", "thief", false));
                out.push_back(
                    puzzle("The family", seats, cast,
                           json::array({json{{"type", "win"}},
                                        json{{"type", "TwoMomGamOver"}, {"charcater", guarded}}})));
                (void)dice;
            }
}

// Sworn enemies: never all together without someone else.
void swornEnemies(std::vector<json>& out, Dice& dice) {
    // Taken from the front, so two enemies are a cat and a dog, and a third is a mouse. The number
    // of enemies must not exceed the length of this list.
    static const std::vector<std::string> looks = {"cat", "dog", "mouse", "rabbit", "fox"};
    for (int e = 2; e <= 3; ++e)
        for (int others = 1; others <= 2; ++others)
            for (int seats = 2; seats <= 3; ++seats) {
                json cast = json::array();
                json enemies = json::array(), rest = json::array();
                for (int i = 0; i < e; ++i) {
                    std::string look = looks[static_cast<std::size_t>(i)];
                    std::string name = look;
                    // Raises the first letter by its distance from 'a', turning "cat" into "Cat".
                    // This needs a look that begins with a lower-case ASCII letter.
                    name[0] = static_cast<char>(name[0] - 'a' + 'A');
                    cast.push_back(person(name, look, false));
                    enemies.push_back(name);
                }
                // The keepers are the rowers here, and there is always at least one, as the
                // enemies are written as not rowing. They are also the otherCharacters of the
                // rule.
                for (int i = 1; i <= others; ++i) {
                    cast.push_back(person(numbered("Keeper", i), "keeper"));
                    rest.push_back(numbered("Keeper", i));
                }
                out.push_back(
                    puzzle("Sworn enemies", seats, cast,
                           json::array({json{{"type", "win"}}, json{{"type", "archenimiesGO"},
                                                                    {"archEnemies", enemies},
                                                                    {"otherCharacters", rest}}})));
                (void)dice;
            }
}

// Owners and their bags: wherever owners are, the value there must not be more than theirs.
void thieves(std::vector<json>& out, Dice& dice) {
    // Two or three thieves, two boats and two orders of values make 8 candidates. The thieves row
    // and the bags do not.
    for (int n = 2; n <= 3; ++n)
        for (int seats = 2; seats <= 3; ++seats)
            for (int variant = 0; variant < 2; ++variant) {
                json cast = json::array();
                for (int i = 1; i <= n; ++i) cast.push_back(person(numbered("Thief", i), "thief"));
                // Values told apart by their colour: each value once, in an order of the seed's.
                std::vector<int> v = {8, 5, 3};
                // Variant 0 keeps 8, 5, 3. Variant 1 shuffles by hand from the end: draws of 0 and
                // then 1 swap the last with the first, giving 3, 5, 8, and then leave the middle
                // alone. The draw may also return the first order, and generate() then drops the
                // repeat.
                if (variant)
                    for (std::size_t k = v.size() - 1; k > 0; --k)
                        std::swap(v[k],
                                  v[static_cast<std::size_t>(dice.below(static_cast<int>(k) + 1))]);
                for (int i = 1; i <= n; ++i) {
                    json b = person(numbered("Bag", i), "money_bag", false);
                    // With two thieves the third value goes unused. More than three would run past
                    // the end of the values.
                    b["objval"] = v[static_cast<std::size_t>(i - 1)];
                    cast.push_back(b);
                }
                const std::size_t m = static_cast<std::size_t>(n);
                out.push_back(
                    puzzle("Thieves' gold", seats, cast,
                           json::array({json{{"type", "win"}},
                                        json{{"type", "ObjectGo"},
                                             {"people", names(cast, 0, m)},
                                             {"objects", names(cast, m, cast.size())}}})));
            }
}

// The strongest man aboard, alone or with one other.
void strongest(std::vector<json>& out, Dice& dice) {
    // Four crowd sizes and three boats make 12 candidates. The first member must be called exactly
    // "Strongest", as the reader recognises him by that name; the rule has no fields, and the
    // reader gives it the seat count itself.
    for (int men = 2; men <= 5; ++men)
        for (int seats = 2; seats <= 4; ++seats) {
            json cast = json::array({person("Strongest", "strongest_man")});
            for (int i = 1; i <= men; ++i)
                cast.push_back(person(numbered("Man", i), "ordinary_man"));
            out.push_back(
                puzzle("The strongest", seats, cast,
                       json::array({json{{"type", "win"}}, json{{"type", "StrongestManGo"}}})));
            (void)dice;
        }
}

// Crossing times and a budget.
void lantern(std::vector<json>& out, Dice& dice) {
    // There must be at least as many different times as the largest n, and at least as many looks,
    // which are handed out one per character. Six characters use up all the looks.
    static const std::vector<int> times = {1, 2, 3, 4, 5, 6, 8, 12};
    static const std::vector<std::string> looks = {"kid",    "teen",    "mother",
                                                   "father", "grandpa", "grandma"};
    for (int n = 3; n <= 6; ++n)
        for (int seats = 2; seats <= 2; ++seats)
            for (int variant = 0; variant < 3; ++variant) {
                // A set drops repeats, so the loop draws until n different times are found, and
                // the number of draws varies. It also sorts them, so the kid is always the
                // quickest and each later look is slower.
                std::set<int> chosen;
                while (static_cast<int>(chosen.size()) < n) chosen.insert(dice.pick(times));
                json cast = json::array();
                // The sum of the times sets how far the budget search below may go.
                int total = 0, i = 0;
                for (int t : chosen) {
                    const std::string& look = looks[static_cast<std::size_t>(i++)];
                    std::string name = look;
                    name[0] = static_cast<char>(name[0] - 'a' + 'A');
                    json c = person(name, look);
                    c["timetaken"] = t;
                    cast.push_back(c);
                    total += t;
                }
                // The least time that still wins, found by the solver, and a looser budget.
                auto withBudget = [&](int budget) {
                    // Without "charchater" the reader takes everyone who starts on bank 1 as those
                    // who must cross. No "win" rule is needed, as Timetakenwincondition decides
                    // the win.
                    return puzzle("The lantern", seats, cast,
                                  json::array({json{{"type", "TimeGame"}},
                                               json{{"type", "Timetakenwincondition"},
                                                    {"giventime", budget}}}));
                };
                // Budgets are tried from 1 upwards, so the first that can be won is the one kept.
                // Times of 1, 2, 3 and 4 add up to 10, so the search gives up after 20 and then
                // adds no candidate.
                for (int budget = 1; budget <= total * 2; ++budget) {
                    // Goes through the same reader as a finished description. A DescriptionError
                    // raised here is not caught in this function and would end the whole
                    // generation.
                    const auto d = crossing::parseDescription(withBudget(budget).dump());
                    // A search that stops at the cap comes back as not solved, and the next budget
                    // is tried.
                    if (!crossing::solve(d.puzzle, 100'000).solved) continue;
                    out.push_back(withBudget(budget));
                    out.push_back(withBudget(budget + 3));
                    // Without the break each larger budget would add two more near copies.
                    break;
                }
            }
}

// The scales: a load of 100 kg at most, and a number of crossings.
void scales(std::vector<json>& out, Dice& dice) {
    static const std::vector<std::pair<std::string, std::string>> people = {
        {"Father", "father"},
        {"Mother", "mother"},
        {"Son", "son"},
        {"Daughter", "daughter"},
        {"Grandpa", "grandpa"}};
    // One to three heavy characters, two light ones, two boats, and with or without a move limit:
    // 12 candidates.
    for (int heavy = 1; heavy <= 3; ++heavy)
        for (int light = 2; light <= 2; ++light)
            for (int seats = 2; seats <= 3; ++seats)
                for (int moves = 0; moves <= 1; ++moves) {
                    json cast = json::array();
                    for (int i = 0; i < heavy; ++i) {
                        // The heavy ones are entries 0, 1 and 4: Father, Mother, Grandpa. Entries
                        // 2 and 3 are left for the light ones below, so no name is used twice.
                        json c = person(people[static_cast<std::size_t>(i == 0   ? 0
                                                                        : i == 1 ? 1
                                                                                 : 4)]
                                            .first,
                                        people[static_cast<std::size_t>(i == 0   ? 0
                                                                        : i == 1 ? 1
                                                                                 : 4)]
                                            .second);
                        // A heavy one fills the limit of 100 alone, while two light ones at 50
                        // reach it exactly. So a heavy one has to cross alone, and the two light
                        // ones can go together.
                        c["weight"] = 100;
                        cast.push_back(c);
                    }
                    for (int i = 0; i < light; ++i) {
                        json c = person(people[static_cast<std::size_t>(2 + i)].first,
                                        people[static_cast<std::size_t>(2 + i)].second);
                        c["weight"] = 50;
                        cast.push_back(c);
                    }
                    // For each heavy one: both light ones over, one back, the heavy one over, the
                    // other light one back. At the end both light ones cross once more. Two heavy
                    // ones thus need 4 * 2 + 1 = 9 crossings, which is the allowance written here.
                    json rules = json::array({json{{"type", "win"}}});
                    // Each heavy one costs four crossings: over, a light one back, ...
                    if (moves)
                        rules.push_back(json{{"type", "leastmovesGameOver"},
                                             {"Minimummovesallowed", 4 * heavy + 1}});
                    json d = puzzle("On the scales", seats, cast, rules);
                    // Must equal gameLoadLimit, or the reader refuses the description. It also
                    // makes a weight compulsory for each character.
                    d["limit"] = 100;
                    out.push_back(d);
                    (void)dice;
                }
}

// Combinations: outnumbering with a traitor among the missionaries' guards, couples on the
// clock of a number of crossings.
void combinations(std::vector<json>& out, Dice& dice) {
    // The first part gives four candidates and the second six. Everyone rows in both, so nothing
    // is drawn from the dice.
    for (int n = 2; n <= 3; ++n)
        for (int seats = 2; seats <= 3; ++seats) {
            json cast = json::array({person("Traitor", "traitor")});
            for (int i = 1; i <= n; ++i)
                cast.push_back(person(numbered("Missionary", i), "missionary"));
            for (int i = 1; i <= n; ++i)
                cast.push_back(person(numbered("Cannibal", i), "cannibal"));
            // The traitor is at position 0, so the missionaries run from 1 to n and the cannibals
            // start at n + 1. The missionaries are in two rules at once, as the Weak and as the
            // people near the traitor, while the traitor is in neither list of Greaternowin.
            const std::size_t m = static_cast<std::size_t>(n) + 1;
            out.push_back(puzzle("Traitor among missionaries", seats, cast,
                                 json::array({json{{"type", "win"}},
                                              json{{"type", "Greaternowin"},
                                                   {"Dominant", names(cast, m, cast.size())},
                                                   {"Weak", names(cast, 1, m)}},
                                              json{{"type", "TraitorScript"},
                                                   {"traitors", json::array({"Traitor"})},
                                                   {"people", names(cast, 1, m)}}})));
        }
    // Two or three couples in a boat of two, each with 9, 11 and 13 crossings allowed. The wives
    // are built as in couples(), here with the move limit as a third rule.
    for (int n = 2; n <= 3; ++n)
        for (int budget = 9; budget <= 13; budget += 2) {
            json cast = json::array();
            for (int i = 1; i <= n; ++i)
                cast.push_back(person(numbered("Husband", i), numbered("husband", i)));
            for (int i = 1; i <= n; ++i) {
                json w = person(numbered("Wife", i), numbered("wife", i));
                w["saviour"] = json::array({numbered("Husband", i)});
                json others = json::array();
                for (int j = 1; j <= n; ++j)
                    if (j != i) others.push_back(numbered("Husband", j));
                w["Notcompatible"] = json::array({others});
                cast.push_back(w);
            }
            const std::size_t m = static_cast<std::size_t>(n);
            out.push_back(puzzle(
                "Couples against the clock", 2, cast,
                json::array(
                    {json{{"type", "win"}},
                     json{{"type", "Savior"}, {"charachters", names(cast, m, cast.size())}},
                     json{{"type", "leastmovesGameOver"}, {"Minimummovesallowed", budget}}})));
        }
    (void)dice;
}

using Family = void (*)(std::vector<json>&, Dice&);
// The order decides the order of the catalogue, and it decides which family keeps a puzzle that
// two of them produce, since the first one met stays. The names feed the dice, so renaming a
// family changes the choices it draws.
const std::vector<std::pair<std::string, Family>>& allFamilies() {
    static const std::vector<std::pair<std::string, Family>> f = {
        {"missionaries", missionaries}, {"couples", couples}, {"hunters", hunters},
        {"traitors", traitors},         {"enemies", enemies}, {"priest", priest},
        {"boysgirls", boysGirls},       {"mothers", mothers}, {"families", families},
        {"sworn", swornEnemies},        {"thieves", thieves}, {"strongest", strongest},
        {"lantern", lantern},           {"scales", scales},   {"combinations", combinations},
    };
    return f;
}

}  // namespace

std::vector<std::string> familyNames() {
    std::vector<std::string> n;
    for (auto& [name, f] : allFamilies()) n.push_back(name);
    return n;
}

// An unknown family name gives an empty list and no error.
std::vector<json> familyCandidates(const std::string& family, std::uint32_t seed) {
    std::vector<json> out;
    for (auto& [name, f] : allFamilies())
        if (name == family) {
            // Each family its own numbers, so adding a family changes no other's.
            std::uint32_t h = 2166136261u;
            // The hash is written out because std::hash may differ between libraries. The unsigned
            // product wraps at 32 bits by definition, and reading the name as unsigned char keeps
            // the result independent of whether char is signed.
            for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
            Dice dice(seed ^ h);
            f(out, dice);
        }
    return out;
}

// Each candidate either enters the catalogue or is counted under exactly one reason, the first
// that applies. known is checked against both the canonical key and the play key, so it may hold
// either kind. cap is handed to the grading of each puzzle.
Catalogue generate(std::uint32_t seed, std::size_t cap, const std::set<std::string>& known) {
    Catalogue c;
    c.seed = seed;
    // keys takes in a puzzle before it is graded, so a repeat of an unsolvable one counts as a
    // duplicate. plays takes in only puzzles that have passed the other tests.
    std::set<std::string> keys, plays;
    for (auto& family : familyNames()) {
        for (auto& d : familyCandidates(family, seed)) {
            crossing::Description desc;
            try {
                // Written out as text and read back, so a generated puzzle meets the same checks
                // as one written by hand.
                desc = crossing::parseDescription(d.dump());
            } catch (const crossing::DescriptionError&) {
                ++c.rejected["unreadable"];  // a family wrote a description the game cannot have
                continue;
            }
            Candidate k;
            k.family = family;
            k.description = d;
            k.key = crossing::canonicalKey(desc.puzzle);
            if (known.count(k.key)) {
                ++c.rejected["known"];
                continue;
            }
            // insert() reports whether the key was new, which makes the test and the entry a
            // single step.
            if (!keys.insert(k.key).second) {
                ++c.rejected["duplicate"];
                continue;
            }
            // Comes after the key tests so that repeats do not cost a grading.
            k.grade = crossing::grade(desc.puzzle, cap);
            // Has to be asked before solved: a grading that hit the cap has not settled the matter
            // and must not be counted as unsolvable.
            if (k.grade.capped) {
                ++c.rejected["too big"];
                continue;
            }
            if (!k.grade.solved) {
                ++c.rejected["unsolvable"];
                continue;
            }
            // Trivial: won in a few crossings, or with no crossing that can lose, be refused by
            // the scales or strand the player.
            if (k.grade.optimum <= 3 ||
                (k.grade.losses == 0 && k.grade.overloads == 0 && k.grade.deadEnds == 0)) {
                // An optimum of 3 is dropped whatever else the grade says. An optimum of 9 is
                // dropped only when losses, overloads and dead ends are all zero; a single losing
                // crossing keeps it.
                ++c.rejected["trivial"];
                continue;
            }
            // Another rule kind judging this cast alike: the same play.
            const std::string play = crossing::playKey(desc.puzzle, k.grade);
            // This key is made from the grade as well as the puzzle, so it cannot be compared any
            // earlier.
            if (known.count(play)) {
                ++c.rejected["known"];
                continue;
            }
            if (!plays.insert(play).second) {
                ++c.rejected["plays alike"];
                continue;
            }
            // k is moved from here and must not be read afterwards in this round.
            c.puzzles.push_back(std::move(k));
        }
    }
    return c;
}

// Values are rounded for the output alone; the Catalogue itself is left unchanged.
json catalogueJson(const Catalogue& c) {
    // Made an array explicitly, so a catalogue without puzzles is written as [] and not as null.
    json list = json::array();
    for (auto& k : c.puzzles) {
        const auto& g = k.grade;
        // The canonical key, shortened: equal for duplicates across catalogues too.
        std::uint64_t h = 14695981039346656037ull;
        for (unsigned char ch : k.key) h = (h ^ ch) * 1099511628211ull;
        // Sixteen hex digits for 64 bits plus the closing zero. The format pads with leading
        // zeros, so the keys all have the same length.
        char key[17];
        std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(h));
        // Multiplying, rounding and dividing keeps a fixed number of decimals: a difficulty of
        // 3.14159 becomes 314 and then 3.14. deadEnds keeps three decimals, so small shares do not
        // vanish.
        list.push_back(json{{"family", k.family},
                            {"key", key},
                            {"difficulty", std::round(crossing::difficulty(g) * 100) / 100},
                            {"grade",
                             {{"optimum", g.optimum},
                              {"solutions", g.solutions},
                              {"deadEnds", std::round(g.deadEnds * 1000) / 1000},
                              {"positions", g.positions},
                              {"branching", std::round(g.branching * 100) / 100},
                              {"losingCrossings", g.losses},
                              {"overloadedCrossings", g.overloads},
                              {"bringsBack", g.bringsBack}}},
                            {"description", k.description}});
    }
    // As with the list above, an explicit object is written as {} when nothing was rejected.
    // Reasons that never occurred have no entry.
    json rejected = json::object();
    for (auto& [why, n] : c.rejected) rejected[why] = n;
    return json{{"seed", c.seed}, {"rejected", rejected}, {"puzzles", list}};
}

}  // namespace fl
