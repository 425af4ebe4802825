// The generator and its grades: the optima of families whose answers are known, duplicates
// told apart from different puzzles, and a catalogue that is the same for a seed and whose
// every puzzle is a level make-level can build.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/core/generate.hpp"
#include "app/core/make_level.hpp"
#include "game/crossing/Description.hpp"
#include "game/crossing/Grade.hpp"

namespace fl::test {
namespace {

using nlohmann::json;

json missionaries(int n, int seats) {
    json cast = json::array(), weak = json::array(), dominant = json::array();
    for (int i = 1; i <= n; ++i) {
        cast.push_back({{"name", "Missionary" + std::to_string(i)}, {"look", "missionary"}});
        weak.push_back("Missionary" + std::to_string(i));
    }
    for (int i = 1; i <= n; ++i) {
        cast.push_back({{"name", "Cannibal" + std::to_string(i)}, {"look", "cannibal"}});
        dominant.push_back("Cannibal" + std::to_string(i));
    }
    return {
        {"title", "M"},
        {"seats", seats},
        {"cast", cast},
        {"rules",
         json::array({json{{"type", "win"}},
                      json{{"type", "Greaternowin"}, {"Dominant", dominant}, {"Weak", weak}}})}};
}

json couples(int n, int seats) {
    json cast = json::array(), wives = json::array();
    for (int i = 1; i <= n; ++i)
        cast.push_back({{"name", "Husband" + std::to_string(i)}, {"look", "husband"}});
    for (int i = 1; i <= n; ++i) {
        json others = json::array();
        for (int j = 1; j <= n; ++j)
            if (j != i) others.push_back("Husband" + std::to_string(j));
        cast.push_back({{"name", "Wife" + std::to_string(i)},
                        {"look", "wife"},
                        {"saviour", json::array({"Husband" + std::to_string(i)})},
                        {"Notcompatible", json::array({others})}});
        wives.push_back("Wife" + std::to_string(i));
    }
    return {{"title", "C"},
            {"seats", seats},
            {"cast", cast},
            {"rules", json::array({json{{"type", "win"}},
                                   json{{"type", "Savior"}, {"charachters", wives}}})}};
}

int optimum(const json& d) {
    const auto s = crossing::solve(crossing::parseDescription(d.dump()).puzzle, descriptionCap);
    EXPECT_FALSE(s.capped);
    return s.solved ? static_cast<int>(s.crews.size()) : -1;
}

TEST(Generate, KnownFamiliesHaveTheirKnownOptima) {
    // Missionaries and cannibals, and jealous couples: n of each, the boat's seats, the least
    // crossings (-1: none wins).
    struct Case {
        int n, seats, missionaries, couples;
    } cases[] = {
        {2, 2, 5, 5}, {3, 2, 11, 11}, {4, 2, -1, -1}, {3, 3, 5, 5},
        {4, 3, 9, 9}, {5, 3, 11, 11}, {6, 3, -1, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " pairs, " + std::to_string(c.seats) + " seats");
        EXPECT_EQ(optimum(missionaries(c.n, c.seats)), c.missionaries);
        EXPECT_EQ(optimum(couples(c.n, c.seats)), c.couples);
    }
}

TEST(Generate, DuplicatesAreTheSamePuzzleUnderAnotherName) {
    auto key = [](const json& d) {
        return crossing::canonicalKey(crossing::parseDescription(d.dump()).puzzle);
    };
    const json base = missionaries(3, 2);
    // Renamed, and the look-alikes listed in another order.
    json renamed = base;
    for (auto& c : renamed["cast"]) c["name"] = "X" + c["name"].get<std::string>();
    for (auto& r : renamed["rules"])
        for (const char* f : {"Dominant", "Weak"})
            if (r.contains(f)) {
                json l = json::array();
                for (auto it = r[f].rbegin(); it != r[f].rend(); ++it)
                    l.push_back("X" + it->get<std::string>());
                r[f] = l;
            }
    std::swap(renamed["cast"][0], renamed["cast"][2]);
    EXPECT_EQ(key(renamed), key(base));
    // Weights no rule reads (there is no load limit).
    json weighed = base;
    for (auto& c : weighed["cast"]) c["weight"] = 50;
    EXPECT_EQ(key(weighed), key(base));
    // Differences a rule reads.
    json oneRower = base;
    for (std::size_t i = 1; i < oneRower["cast"].size(); ++i) oneRower["cast"][i]["rows"] = false;
    EXPECT_NE(key(oneRower), key(base));
    json fewer = base;
    fewer["rules"][1]["Dominant"].erase(0);
    EXPECT_NE(key(fewer), key(base));
    json seats = base;
    seats["seats"] = 3;
    EXPECT_NE(key(seats), key(base));
    // Couples: a wife guarded by another husband is another puzzle, a couple renumbered is not.
    const json c = couples(3, 2);
    json swapped = c;
    std::swap(swapped["cast"][0]["name"], swapped["cast"][1]["name"]);
    for (std::size_t i = 3; i < 6; ++i) {
        for (auto& s : swapped["cast"][i]["saviour"])
            s = s == "Husband1" ? "Husband2" : s == "Husband2" ? "Husband1" : s;
        for (auto& g : swapped["cast"][i]["Notcompatible"])
            for (auto& s : g) s = s == "Husband1" ? "Husband2" : s == "Husband2" ? "Husband1" : s;
    }
    EXPECT_EQ(key(swapped), key(c));
    json strange = c;
    strange["cast"][3]["saviour"] = json::array({"Husband2"});
    EXPECT_NE(key(strange), key(c));
}

// Puzzles alike only through a renaming that moves several characters at once (no two of them
// look-alikes): mirrored families, bags of values handed round, couples renumbered all together.
TEST(Generate, DuplicatesUnderARenamingOfManyAtOnce) {
    auto key = [](const json& d) {
        return crossing::canonicalKey(crossing::parseDescription(d.dump()).puzzle);
    };
    // A son of his father's and two daughters of their mother's, or the other way round.
    auto family = [](int sons, int daughters) {
        json cast = json::array(
            {{{"name", "Father"}, {"look", "father"}}, {{"name", "Mother"}, {"look", "mother"}}});
        auto child = [&](const std::string& name, const char* own, const char* other) {
            cast.push_back({{"name", name},
                            {"look", "kid"},
                            {"rows", false},
                            {"saviour", json::array({own})},
                            {"Notcompatible", json::array({json::array({other})})}});
        };
        json kids = json::array();
        for (int i = 1; i <= sons; ++i) {
            child("Son" + std::to_string(i), "Father", "Mother");
            kids.push_back("Son" + std::to_string(i));
        }
        for (int i = 1; i <= daughters; ++i) {
            child("Daughter" + std::to_string(i), "Mother", "Father");
            kids.push_back("Daughter" + std::to_string(i));
        }
        return json{{"title", "F"},
                    {"seats", 2},
                    {"cast", cast},
                    {"rules", json::array({json{{"type", "win"}},
                                           json{{"type", "Savior"}, {"charachters", kids}}})}};
    };
    EXPECT_EQ(key(family(1, 2)), key(family(2, 1)));
    EXPECT_NE(key(family(1, 2)), key(family(1, 1)));
    // Two thieves and their bags: who owns the richer bag is a matter of names.
    auto thieves = [](int first, int second) {
        return json{
            {"title", "T"},
            {"seats", 2},
            {"cast",
             json::array(
                 {{{"name", "Thief1"}, {"look", "thief"}},
                  {{"name", "Thief2"}, {"look", "thief"}},
                  {{"name", "Bag1"}, {"look", "money_bag"}, {"rows", false}, {"objval", first}},
                  {{"name", "Bag2"}, {"look", "money_bag"}, {"rows", false}, {"objval", second}}})},
            {"rules", json::array({json{{"type", "win"}},
                                   json{{"type", "ObjectGo"},
                                        {"people", json::array({"Thief1", "Thief2"})},
                                        {"objects", json::array({"Bag1", "Bag2"})}}})}};
    };
    EXPECT_EQ(key(thieves(8, 5)), key(thieves(5, 8)));
    EXPECT_NE(key(thieves(8, 5)), key(thieves(8, 3)));
    // Every couple renumbered at once: husband i becomes husband 4 - i, and his wife with him.
    const json c = couples(3, 2);
    json turned = c;
    auto flip = [](json& v) {
        std::function<void(json&)> walk = [&](json& x) {
            if (x.is_string()) {
                std::string s = x.get<std::string>();
                const char last = s.back();
                if (last >= '1' && last <= '3') s.back() = static_cast<char>('1' + '3' - last);
                x = s;
            } else if (x.is_array() || x.is_object()) {
                for (auto& y : x) walk(y);
            }
        };
        walk(v);
    };
    flip(turned["cast"]);
    flip(turned["rules"]);
    EXPECT_EQ(key(turned), key(c));
}

TEST(Generate, DifficultyGrowsWithThePuzzle) {
    auto difficulty = [](const json& d) {
        return crossing::difficulty(
            crossing::grade(crossing::parseDescription(d.dump()).puzzle, 100'000));
    };
    // More pairs with the same boat: longer, larger, more trips back.
    EXPECT_LT(difficulty(missionaries(2, 2)), difficulty(missionaries(3, 2)));
    EXPECT_LT(difficulty(couples(2, 2)), difficulty(couples(3, 2)));
    EXPECT_LT(difficulty(missionaries(3, 3)), difficulty(missionaries(5, 3)));
    EXPECT_GT(difficulty(missionaries(2, 2)), 0.0);
    EXPECT_EQ(difficulty(missionaries(4, 2)), 0.0);  // unsolvable
}

TEST(Generate, GradesWhatTheSolverSees) {
    const auto d = crossing::parseDescription(missionaries(3, 2).dump());
    const crossing::Grade g = crossing::grade(d.puzzle, 100'000);
    ASSERT_TRUE(g.solved);
    EXPECT_EQ(g.optimum, 11);
    // Two look-alike sets: the four shortest wins of the classic puzzle, each for every choice
    // of which look-alike rides.
    EXPECT_GT(g.solutions, 4u);
    EXPECT_GT(g.losses, 0u);
    EXPECT_GE(g.deadEnds, 0.0);
    EXPECT_LT(g.deadEnds, 1.0);
    // Cannibals come back in pairs or with a missionary in the classic answer.
    EXPECT_GT(g.bringsBack, 0);
    const auto unsolvable =
        crossing::grade(crossing::parseDescription(missionaries(4, 2).dump()).puzzle, 100'000);
    EXPECT_FALSE(unsolvable.solved);
    EXPECT_DOUBLE_EQ(unsolvable.deadEnds, 1.0);
}

TEST(Generate, CatalogueIsTheSameForASeedAndEveryPuzzleMakesALevel) {
    const Catalogue a = generate(7), b = generate(7);
    EXPECT_EQ(catalogueJson(a).dump(), catalogueJson(b).dump());
    ASSERT_GT(a.puzzles.size(), 50u);
    std::set<std::string> keys, plays, families;
    for (auto& k : a.puzzles) {
        SCOPED_TRACE(k.description.dump());
        EXPECT_TRUE(keys.insert(k.key).second) << "a duplicate in the catalogue";
        const auto p = crossing::parseDescription(k.description.dump()).puzzle;
        EXPECT_TRUE(plays.insert(crossing::playKey(p, k.grade)).second) << "two that play alike";
        families.insert(k.family);
        EXPECT_TRUE(k.grade.solved);
        EXPECT_GT(k.grade.optimum, 3);
        const auto d = crossing::parseDescription(k.description.dump());
        const MadeLevel made = makeLevel(d, "levels/Level99", FERRY_CONTENT_DIR);
        EXPECT_EQ(made.optimum, k.grade.optimum);
    }
    EXPECT_EQ(families.size(), familyNames().size()) << "a family gave nothing";
    EXPECT_GT(a.rejected.at("duplicate"), 0);
    EXPECT_GT(a.rejected.at("unsolvable"), 0);
}

}  // namespace
}  // namespace fl::test
