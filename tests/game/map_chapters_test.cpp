// The level map as the level list makes it: 120 levels in ten chapters (the shipped levels
// over and over), a list without chapters, and lists whose chapters do not fit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/flow/DataLevels.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/UIManager.hpp"
#include "game/flow/boatmovement.hpp"
#include "game/flow/chapterbanner.hpp"
#include "game/flow/levelmap.hpp"
#include "game/world/markerside.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A list of `levels` shipped levels over and over, with these chapters (title, first, last).
std::string listOf(int levels, const std::vector<std::tuple<std::string, int, int>>& chapters) {
    std::string s = R"({"name": "LevelList", "components": [{"type": "DataLevels", "lsLevel": [)";
    for (int n = 1; n <= levels; ++n)
        s += (n > 1 ? "," : "") + std::string(R"({"ID": )") + std::to_string(n) +
             R"(, "NAME_LEVEL": "levels/Level)" + std::to_string((n - 1) % 25 + 1) + "\"}";
    s += R"(], "lsChapter": [)";
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        auto& [title, first, last] = chapters[i];
        s += (i ? "," : "") + std::string(R"({"TITLE": ")") + title + R"(", "FIRST": )" +
             std::to_string(first) + R"(, "LAST": )" + std::to_string(last) + "}";
    }
    return s + "]}]}";
}

struct BigMap : GameFixture {
    std::unique_ptr<ContentWithLevelList> list;
    void SetUp() override { use(readFile(fixtures() / "map_levels" / "levels" / "list.json")); }
    void use(const std::string& json) {
        list = std::make_unique<ContentWithLevelList>(json);
        content = list->dir.path;
        boot();
        frames(1);
    }
    void progress(int maxUnlocked, int lastPlayed) {
        world().settings().setInt("maxunlockedlevel", maxUnlocked);
        world().settings().setInt("lastlevelplayed", lastPlayed);
        frames(1);
        boot();
        frames(1);
    }
    levelmap& map() { return comp<levelmap>("Map"); }
    ScrollView& scroll() { return comp<ScrollView>("Map"); }
    Object& button(int n) { return obj("LevelButton" + std::to_string(n)); }
    ScreenRect rectOf(const SceneLayout& l, const Object& o) {
        const UIElement* e = l.element(&o);
        EXPECT_NE(e, nullptr) << o.name();
        return e ? e->rect : ScreenRect{};
    }
    bool wholeAndPickable(int level) {
        SceneLayout l = SceneLayout::build(world());
        Object* b = &button(level);
        const UIElement* e = l.element(b);
        if (!e) return false;
        ScreenRect r = e->rect;
        for (auto [fx, fy] :
             {std::pair{0.5f, 0.5f}, {0.5f, 0.1f}, {0.5f, 0.9f}, {0.1f, 0.5f}, {0.9f, 0.5f}})
            if (hitTest(l, {r.x + fx * r.w, r.y + fy * r.h}).object != b) return false;
        return true;
    }
    // Whether a line of the log begins with `start`.
    bool logged(const std::string& start) {
        for (auto& line : log().lines())
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }
    std::vector<chapterbanner*> signs() {
        std::vector<chapterbanner*> out;
        for (auto& b : map().banners()) out.push_back(b.get());
        return out;
    }
};

// One button per level, in order up the river, where the refresh, the marker and its picture
// find them; nothing on the map lies over anything else.
TEST_F(BigMap, HasAButtonPerLevelInOrderAndNothingOverlaps) {
    auto& buttons = UIManager::instance(world())->levelButtons;
    ASSERT_EQ(buttons.size(), 120u);
    EXPECT_EQ(comp<boatmovement>("MapMarker").levelbuttontransform.size(), 120u);
    auto& side = comp<markerside>("Boat");
    EXPECT_EQ(side.buttons.size(), 120u);
    EXPECT_EQ(side.offsets.size(), 120u);
    Object& contentObj = obj("Content");
    for (int n = 1; n <= 120; ++n) {
        SCOPED_TRACE(n);
        Object& b = button(n);
        EXPECT_EQ(buttons[static_cast<std::size_t>(n - 1)].get(), &b);
        EXPECT_EQ(b.parent(), &contentObj)
            << "the scripts find it as /LevelCanvas/Map/Content/LevelButtonN";
        EXPECT_EQ(b.find("Label")->getComponent<Text>()->text, std::to_string(n));
        if (n > 1) {
            EXPECT_GT(b.position().y, button(n - 1).position().y) << "up the river";
        }
    }
    EXPECT_FLOAT_EQ(scroll().contentHeight, map().height());
    EXPECT_FLOAT_EQ(contentObj.getComponent<UIRect>()->size.y, map().height());

    // Every button (a round picture), each of its stars and every sign, against all the
    // others, scrolled so that each part of the map is on the screen in turn.
    std::vector<Object*> round, boxes;
    for (int n = 1; n <= 120; ++n) {
        round.push_back(&button(n));
        for (const char* star : {"MapStars/MapStar1", "MapStars/MapStar2", "MapStars/MapStar3"})
            boxes.push_back(button(n).find(star));
    }
    for (auto* s : signs()) boxes.push_back(&s->object());
    for (int n = 1; n <= 120; ++n) world().settings().setInt("stars_level" + std::to_string(n), 1);
    world().settings().setInt("maxunlockedlevel", 120);  // a locked button shows only its padlock
    UIManager::instance(world())->UpdateLevelButtons();
    auto overlaps = [](ScreenRect circle, ScreenRect box) {
        Vec2 c = circle.centre();
        float r = circle.w / 2;
        float nx = std::clamp(c.x, box.x, box.x + box.w),
              ny = std::clamp(c.y, box.y, box.y + box.h);
        return std::hypot(c.x - nx, c.y - ny) < r - 1;
    };
    for (float at = 0; at <= scroll().contentHeight; at += 1500) {
        scroll().scroll = std::min(at, scroll().contentHeight - 1920);
        SceneLayout l = SceneLayout::build(world());
        auto onScreen = [](ScreenRect r) { return r.y + r.h > 0 && r.y < 1920; };
        for (std::size_t i = 0; i < round.size(); ++i) {
            ScreenRect a = rectOf(l, *round[i]);
            if (!onScreen(a)) continue;
            for (std::size_t j = i + 1; j < round.size(); ++j) {
                ScreenRect b = rectOf(l, *round[j]);
                EXPECT_GE(std::hypot(a.centre().x - b.centre().x, a.centre().y - b.centre().y),
                          a.w - 1)
                    << round[i]->name() << " and " << round[j]->name();
            }
            for (Object* box : boxes) {
                if (box->isChildOf(round[i])) continue;
                EXPECT_FALSE(overlaps(a, rectOf(l, *box)))
                    << round[i]->name() << " and " << box->path();
            }
        }
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                if (boxes[i]->parent() == boxes[j]->parent()) continue;  // one button's stars
                ScreenRect a = rectOf(l, *boxes[i]), b = rectOf(l, *boxes[j]);
                if (!onScreen(a)) continue;
                EXPECT_TRUE(a.intersect(b).empty())
                    << boxes[i]->path() << " and " << boxes[j]->path();
            }
    }
}

TEST_F(BigMap, EveryLevelCanBeScrolledToAndPicked) {
    progress(120, 1);
    float most = maxScroll(SceneLayout::build(world()), obj("Map"));
    ASSERT_GT(most, 120 * 100.0f) << "the content is sized to the list";
    std::set<int> seen;
    PointerInput finger;
    for (int drag = 0; drag < 200 && scroll().scroll > 0; ++drag) {
        for (int n = 1; n <= 120; ++n)
            if (!seen.count(n) && wholeAndPickable(n)) seen.insert(n);
        finger.press(world(), {540, 500});
        finger.move(world(), {540, 650});
        finger.move(world(), {540, 800});
        finger.release(world(), {540, 800});
        frames(1);
    }
    for (int n = 1; n <= 120; ++n)
        if (!seen.count(n) && wholeAndPickable(n)) seen.insert(n);
    EXPECT_EQ(scroll().scroll, 0);
    for (int n = 1; n <= 120; ++n)
        EXPECT_TRUE(seen.count(n)) << "level " << n << " never came into view";
    // The top of the map, under the top bar and the row of buttons that goes under it, is
    // left clear: the last button stands below it.
    SceneLayout l = SceneLayout::build(world());
    EXPECT_GT(rectOf(l, button(120)).y, 420) << "room for the top bar and the buttons under it";
}

TEST_F(BigMap, OpensAtTheLevelPlayedLastAndTheMarkerGoesAllTheWayInOneSecond) {
    for (int last : {1, 57, 98, 120}) {
        SCOPED_TRACE(last);
        progress(120, last);
        EXPECT_TRUE(wholeAndPickable(last));
    }
    progress(99, 3);
    auto& lm = *levelmanager1::instance(world());
    lm.levelno = 100;
    comp<boatmovement>("MapMarker").boatmovementatstarttime();
    EXPECT_FALSE(scroll().enabled());
    wait(0.9);
    EXPECT_FALSE(lm.thisLevel) << "still on its way";
    wait(0.15);
    frames(2);
    ASSERT_TRUE(lm.thisLevel);
    EXPECT_EQ(lm.levelName, "levels/Level25");  // level 100 is the 25th shipped level again
    EXPECT_EQ(world().settings().getInt("lastlevelplayed"), 100);
    Vec3 m = obj("MapMarker").position(), b = button(100).position();
    EXPECT_LT(std::hypot(m.x - b.x, m.y - b.y), 0.01);
    EXPECT_TRUE(scroll().enabled());
    // The buttons of unlocked levels, and only those, take presses.
    UIManager::instance(world())->UpdateLevelButtons();
    EXPECT_TRUE(button(100).getComponent<Button>()->interactable);
    EXPECT_FALSE(button(101).getComponent<Button>()->interactable);
}

// The picture of the marker stands beside its button and covers no other button, no stars
// and no sign, wherever the marker stands.
TEST_F(BigMap, TheMarkerCoversNothingAtAnyLevel) {
    for (int n = 1; n <= 120; ++n) world().settings().setInt("stars_level" + std::to_string(n), 2);
    progress(120, 1);
    Object& marker = obj("MapMarker");
    Object& picture = obj("Boat");
    for (int level = 1; level <= 120; ++level) {
        SCOPED_TRACE(level);
        marker.setPosition(button(level).position());
        frames(1);
        scrollToShow(world(), obj("Map"), button(level));
        SceneLayout l = SceneLayout::build(world());
        ScreenRect r = rectOf(l, picture);
        ScreenRect drawn{r.x + 10, r.y + 10, r.w - 20, r.h - 20};
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.w, kScreenWidth);
        for (int n = std::max(1, level - 4); n <= std::min(120, level + 4); ++n) {
            EXPECT_TRUE(drawn.intersect(rectOf(l, button(n))).empty())
                << "covers level button " << n;
            EXPECT_TRUE(drawn.intersect(rectOf(l, *button(n).find("MapStars"))).empty())
                << "covers the stars of " << n;
        }
        for (auto* s : signs())
            EXPECT_TRUE(drawn.intersect(rectOf(l, s->object())).empty()) << s->object().name();
        Vec2 c = r.centre(), b = rectOf(l, button(level)).centre();
        EXPECT_LT(std::hypot(c.x - b.x, c.y - b.y), 200.0f) << "beside the level";
    }
}

// Each chapter's sign: its title (the phrase, or "Chapter N" until the tables have it, in the
// player's language) and the best stars won in its levels out of three a level.
TEST_F(BigMap, ChapterSignsShowTitleAndStars) {
    auto all = signs();
    ASSERT_EQ(all.size(), 10u);
    const int firsts[] = {1, 13, 26, 36, 51, 62, 76, 88, 98, 111};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->FIRST, firsts[i]);
        EXPECT_EQ(all[i]->title->text, "Chapter " + std::to_string(i + 1));
        EXPECT_LT(all[i]->object().position().y, button(firsts[i]).position().y)
            << "below its first level";
        if (i > 0) {
            EXPECT_GT(all[i]->object().position().y, button(firsts[i] - 1).position().y);
        }
    }
    EXPECT_EQ(all[0]->stars->text, "0/36");
    EXPECT_EQ(all[3]->stars->text, "0/45");
    // Stars won: 3 + 2 + 0 in chapter 1 (a level won without a star counts 0), 1 in chapter 4;
    // the signs follow the win's refresh of the buttons.
    world().settings().setInt("stars_level1", 3);
    world().settings().setInt("stars_level2", 2);
    world().settings().setInt("stars_level12", 0);
    world().settings().setInt("stars_level50", 1);
    UIManager::instance(world())->UpdateLevelButtons();
    EXPECT_EQ(all[0]->stars->text, "5/36");
    EXPECT_EQ(all[1]->stars->text, "0/39");
    EXPECT_EQ(all[3]->stars->text, "1/45");

    Localization::current(world())->setLanguage("Hindi");
    EXPECT_EQ(all[2]->title->text, "अध्याय 3");
    Localization::current(world())->setLanguage("English");
    EXPECT_EQ(all[2]->title->text, "Chapter 3");
}

TEST_F(BigMap, ATitleInTheTablesIsShownInThePlayersLanguage) {
    // Any phrase the tables have will do; the chapter titles' own come with their levels.
    use(listOf(30, {{"ui/map_title", 1, 10}, {"fixture/chapter2", 11, 30}}));
    auto all = signs();
    ASSERT_EQ(all.size(), 2u);
    auto* lib = Localization::current(world());
    EXPECT_EQ(all[0]->title->text, *lib->text("ui/map_title", "English"));
    EXPECT_EQ(all[1]->title->text, "Chapter 2");
    lib->setLanguage("Hindi");
    EXPECT_EQ(all[0]->title->text, *lib->text("ui/map_title", "Hindi"));
}

// After the last level the completion card shows above it, clear of the buttons, the marker
// and the room under the top bar.
TEST_F(BigMap, TheCompletionCardStandsAboveTheLastLevel) {
    progress(120, 120);
    auto& lm = *levelmanager1::instance(world());
    lm.LevelLoader(120);
    frames(1);
    lm.OnNext();
    wait(1.5);
    frames(2);
    Object& card = obj("AllLevelsComplete");
    ASSERT_TRUE(card.activeInHierarchy());
    scroll().scroll = 0;
    SceneLayout l = SceneLayout::build(world());
    ScreenRect c = rectOf(l, card);
    EXPECT_GE(c.y, 420) << "under the top bar and its row of buttons";
    EXPECT_LT(c.y + c.h, rectOf(l, button(120)).y);
    for (int n = 110; n <= 120; ++n) EXPECT_TRUE(c.intersect(rectOf(l, button(n))).empty()) << n;
    EXPECT_TRUE(c.intersect(rectOf(l, obj("Boat"))).empty()) << "covers the marker";
}

// The shipped list's chapters under the titles the tables give them, in the player's language.
TEST_F(BigMap, TheShippedChaptersShowTheirOwnTitles) {
    use(readFile(defaultContentDir() / "levels" / "list.json"));
    const auto& chapters = levelmanager1::instance(world())->levelData->lsChapter;
    auto all = signs();
    ASSERT_EQ(all.size(), chapters.size());
    ASSERT_GE(all.size(), 2u);
    auto* lib = Localization::current(world());
    for (const char* language : {"English", "Hindi"}) {
        lib->setLanguage(language);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto title = lib->text(chapters[i].TITLE, language);
            ASSERT_TRUE(title.has_value()) << chapters[i].TITLE << " in " << language;
            EXPECT_EQ(all[i]->title->text, *title);
        }
    }
}

// A list without chapters is one chapter of every level: the shipped list without its own.
TEST_F(BigMap, AListWithoutChaptersIsOneChapter) {
    auto shipped = nlohmann::json::parse(readFile(defaultContentDir() / "levels" / "list.json"));
    for (auto& c : shipped["components"]) c.erase("lsChapter");
    use(shipped.dump());
    auto all = signs();
    ASSERT_EQ(all.size(), 1u);
    int levels = static_cast<int>(UIManager::instance(world())->levelButtons.size());
    EXPECT_EQ(levels,
              static_cast<int>(levelmanager1::instance(world())->levelData->lsLevel.size()));
    EXPECT_EQ(all[0]->title->text, "Chapter 1");
    EXPECT_EQ(all[0]->stars->text, "0/" + std::to_string(3 * levels));
    EXPECT_FALSE(logged("template error"));
}

// Chapters that do not tile the list: each fault said as a broken data file's is, and the map
// shows the whole list as one chapter, so every level stays playable.
TEST_F(BigMap, ChaptersThatDoNotTileTheListAreRefusedByName) {
    struct Case {
        std::vector<std::tuple<std::string, int, int>> chapters;
        std::string fault;
    };
    for (const Case& c : {
             Case{{{"chapters/1", 1, 10}, {"chapters/2", 12, 30}},
                  "chapter 2 (chapters/2) begins at level 12, expected 11"},
             Case{{{"chapters/1", 1, 10}, {"chapters/2", 8, 30}},
                  "chapter 2 (chapters/2) begins at level 8, expected 11"},
             Case{{{"chapters/1", 2, 30}}, "chapter 1 (chapters/1) begins at level 2, expected 1"},
             Case{{{"chapters/1", 1, 10}, {"chapters/2", 11, 29}},
                  "the chapters end at level 29, but the list has 30 levels"},
             Case{{{"chapters/1", 1, 10}, {"chapters/2", 11, 31}},
                  "chapter 2 (chapters/2) ends at level 31, past the last level"},
             Case{{{"chapters/1", 1, 10}, {"chapters/2", 11, 9}, {"chapters/3", 11, 30}},
                  "chapter 2 (chapters/2) ends at level 9, before"},
             Case{{{"chapters/1", 1, 10}, {"", 11, 30}}, "chapter 2 has no TITLE"},
         }) {
        SCOPED_TRACE(c.fault);
        log().clear();
        use(listOf(30, c.chapters));
        EXPECT_TRUE(logged("template error: LevelList: DataLevels.lsChapter: " + c.fault));
        ASSERT_EQ(signs().size(), 1u);
        EXPECT_EQ(signs()[0]->FIRST, 1);
        EXPECT_EQ(signs()[0]->LAST, 30);
        EXPECT_EQ(UIManager::instance(world())->levelButtons.size(), 30u);
    }
    log().clear();
    use(listOf(30, {{"chapters/1", 1, 10}, {"chapters/2", 11, 30}}));
    EXPECT_FALSE(logged("template error"));
    EXPECT_EQ(signs().size(), 2u);
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// A map whose river line goes nowhere (its points in one place, its pictures a pixel high)
// still builds, at once, with a button for every level, all on the one spot there is.
TEST_F(GameFixture, AMapWhoseRiverGoesNowhereStillBuilds) {
    Object& holder = world().createObject("OtherMap");
    holder.setActive(false);
    auto* list = holder.addComponent<DataLevels>();
    for (int n = 1; n <= 30; ++n) list->lsLevel.push_back({n, "levels/Level1"});
    Object& contentObj = world().createObject("OtherContent", &holder);
    contentObj.addComponent<UIRect>()->size = {1080, 1920};
    auto* map = holder.addComponent<levelmap>();
    map->levelData = Ref<DataLevels>(list);
    map->content = Ref<Object>(&contentObj);
    map->river = {{0, 0}, {0, 0}};
    map->tileHeight = 1;
    holder.setActive(true);
    ASSERT_EQ(map->buttons().size(), 30u);
    EXPECT_EQ(map->buttons().back()->name(), "LevelButton30");
}

}  // namespace
}  // namespace fl::test
