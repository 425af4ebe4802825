#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/services/localization.hpp"
#include "engine/ui/text.hpp"
#include "game/analytics/Analytics_Controller.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/language/LocalizationManager.hpp"
#include "game/language/fontchanger.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

struct Language : GameFixture {
    LocalizationManager& manager() { return *LocalizationManager::instance(world()); }
    // Every font changer that has started, with its text's font.
    std::vector<std::pair<Object*, std::string>> changers() {
        std::vector<std::pair<Object*, std::string>> out;
        world().forEachObject([&](Object& o) {
            auto* fc = o.getComponent<fontchanger>();
            if (fc && fc->started()) out.emplace_back(&o, o.getComponent<Text>()->font);
        });
        return out;
    }
    int languageEvents(const std::string& language) {
        int n = 0;
        for (auto& e : Analytics_Controller::sent(world()))
            if (e.name == "language_change" && e.params.at(0).second == language) ++n;
        return n;
    }
};

TEST_F(Language, EveryFontChangerFollowsTheSwitchHiddenOnesToo) {
    // Show the settings once, then hide them again: their changers have started.
    levelmanager1::instance(world())->LevelLoader(1);
    frames(1);
    levelmanager1::instance(world())->backbutton();
    frames(1);
    auto started = changers();
    int hidden = 0;
    for (auto& [o, font] : started) hidden += !o->activeInHierarchy();
    ASSERT_GT(hidden, 0) << "the in-level screen and the rules popup are hidden now";

    struct Case {
        const char* language;
        const char* font;
    };
    for (Case c : {Case{"Hindi", "fonts/devanagari"}, Case{"English", "fonts/latin"},
                   Case{"Hindi", "fonts/devanagari"}, Case{"hindi", "fonts/latin"},
                   Case{"Klingon", "fonts/latin"}}) {
        manager().setlanguage(c.language);
        EXPECT_EQ(manager().currentlanguage, c.language);
        EXPECT_EQ(Localization::current(world())->language(), c.language);
        for (auto& [o, font] : changers())
            EXPECT_EQ(o->getComponent<Text>()->font, c.font) << c.language << " " << o->path();
    }
    EXPECT_EQ(languageEvents("Hindi"), 2) << "a repeated switch is reported again";
    EXPECT_EQ(languageEvents("Klingon"), 1) << "an unknown name is reported all the same";
}

// A popup that has never been shown has woken but not started; its labels still switch, so
// that it opens in the right font.
TEST_F(Language, APopupNeverShownSwitchesFontWithTheRest) {
    Object& title = obj("Main/PopupCanvas/WinPopup/Panel/Title");
    ASSERT_FALSE(title.activeInHierarchy());
    ASSERT_FALSE(title.getComponent<fontchanger>()->started());
    manager().setlanguage("Hindi");
    EXPECT_EQ(title.getComponent<Text>()->font, "fonts/devanagari");
    manager().setlanguage("English");
    EXPECT_EQ(title.getComponent<Text>()->font, "fonts/latin");
}

// In Hindi, every label of every screen, shown or hidden, reads Hindi: a translated label
// shows its phrase, and a label without a phrase is one the game fills in (numbers, the
// rules text, the failure reason), never an English text left in the scene.
TEST_F(Language, EveryLabelOfEveryScreenReadsHindi) {
    auto& lib = *Localization::current(world());
    manager().setlanguage("Hindi");
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::set<std::string> wrong;  // each faulty label once, whichever screen showed it
    auto check = [&] {
        int keyed = 0;
        world().forEachObject([&](Object& o) {
            auto* t = o.getComponent<Text>();
            if (!t) return;
            auto* l = o.getComponent<LocalizedText>();
            if (l && !l->key.empty()) {
                ++keyed;
                auto want = lib.text(l->key, "Hindi");
                if (want) want = lib.translate(l->key, "", true);  // with the game's values
                if (!want || want->empty())
                    wrong.insert(o.path() + ": no Hindi text for " + l->key);
                else if (t->text != *want)
                    wrong.insert(o.path() + " shows \"" + t->text + "\"");
                return;
            }
            // A lone letter is a name ("Mom A" in a rules text); a Latin word is English.
            if (std::adjacent_find(t->text.begin(), t->text.end(), [&](char a, char b) {
                    return letter(a) && letter(b);
                }) != t->text.end())
                wrong.insert(o.path() + " shows \"" + t->text + "\" without a phrase");
        });
        EXPECT_GT(keyed, 20);
    };
    check();
    for (int n = 1; n <= 25; ++n) {
        levelmanager1::instance(world())->LevelLoader(n);
        frames(1);
        check();
    }
    std::string all;
    for (auto& w : wrong) all += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << all;
}

TEST_F(Language, ADestroyedFontChangerLetsGoOfTheSwitch) {
    Object& o = world().createObject("Label");
    o.addComponent<Text>();
    o.addComponent<fontchanger>();
    frames(1);
    std::size_t subscribers = LocalizationManager::Onlanguageclick.in(world()).size();
    world().destroy(&o);
    frames(1);
    EXPECT_EQ(LocalizationManager::Onlanguageclick.in(world()).size(), subscribers - 1);
}

// The chosen language survives a restart: the manager starts from it and every font
// changer applies its font as it starts, without waiting for the next switch.
TEST_F(Language, TheChosenLanguageAndItsFontComeBackAfterARestart) {
    manager().setlanguage("Hindi");
    frames(1);
    boot();
    EXPECT_EQ(manager().currentlanguage, "Hindi");
    auto started = changers();
    ASSERT_FALSE(started.empty());
    for (auto& [o, font] : started) EXPECT_EQ(font, "fonts/devanagari") << o->path();
    EXPECT_EQ(comp<Text>("MapTitle").text, Localization::current(world())->text("ui/map_title", "Hindi"));

    // A popup shown for the first time starts with the right font too.
    levelmanager1::instance(world())->LevelLoader(1);
    frames(1);
    EXPECT_EQ(comp<Text>("RulesText").font, "fonts/devanagari");
    EXPECT_EQ(comp<Text>("MovesCaption").font, "fonts/devanagari");
    EXPECT_EQ(languageEvents("Hindi"), 0) << "starting in a language is not a switch";
}

TEST_F(Language, AFirstRunStartsInEnglish) {
    EXPECT_EQ(manager().currentlanguage, "English");
    for (auto& [o, font] : changers()) EXPECT_EQ(font, "fonts/latin") << o->path();
    EXPECT_EQ(comp<Text>("MapTitle").text, "Ferry Logic");
}

}  // namespace
}  // namespace fl::test
