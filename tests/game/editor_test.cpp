// The "Make a crossing" screen as a player uses it: composed by taps, proved after every
// change, played as a made level, shared and opened by code; a bad code changes nothing, and
// the player's own puzzles outlive a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/store/settings.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "game/crossing/Compose.hpp"
#include "game/crossing/Grade.hpp"
#include "game/crossing/ShareCode.hpp"
#include "game/editor/CrossingEditor.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/MadeLevels.hpp"
#include "game/language/LocalizationManager.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

namespace fs = std::filesystem;
using crossing::Proof;

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shippedCode(const std::string& file) {
    return crossing::encodeShareCode(
        crossing::parseDescription(readFile(fs::path(FERRY_CONTENT_DIR) / "puzzles" / file)));
}

struct Editor : GameFixture {
    CrossingEditor& editor() {
        return found(CrossingEditor::instance(world()).get(), "the editor");
    }
    std::string text(const std::string& name) {
        return found(obj(name).getComponent<Text>(), "text of " + name).text;
    }
    void open() {
        frames(2);
        wait(2.5);
        click("MakeCrossingButton");
    }
    void add(const std::string& look, bool rows) {
        click("EditorAddCharacter");
        click("EditorLook_" + look);
        if (!rows) click("EditorRows");
    }
    // A protector rule: who is protected, by whom, against whom (cast places from 1).
    void protect(int who, int by, int against) {
        click("EditorAddRule");
        click("EditorKind_Savior");
        click("EditorWho" + std::to_string(who));
        click("EditorNextRole");
        click("EditorWho" + std::to_string(by));
        click("EditorNextRole");
        click("EditorWho" + std::to_string(against));
        click("EditorNextRole");
    }
    void composeWolfGoatAndCabbage() {
        open();
        click("EditorCast1");
        click("EditorRemove");
        add("farmer", true);
        add("wolf", false);
        add("goat", false);
        add("cabbage", false);
        protect(3, 1, 2);
        protect(4, 1, 3);
    }
};

TEST_F(Editor, TheWolfGoatAndCabbageComposedByTapsIsSolvableInSevenAndPlaysToThreeStars) {
    composeWolfGoatAndCabbage();
    EXPECT_EQ(editor().proof().kind, Proof::Kind::Solvable);
    EXPECT_EQ(editor().proof().crossings, 7);
    EXPECT_EQ(text("EditorVerdictText"), "Solvable in 7 crossings");
    // The same puzzle as the shipped level's.
    const auto code = editor().code();
    ASSERT_FALSE(code.empty());
    const auto shipped = crossing::parseDescription(
        readFile(fs::path(FERRY_CONTENT_DIR) / "puzzles" / "Level4.json"));
    const auto mine = crossing::parseDescription(crossing::readShareCode(code).description.dump());
    EXPECT_EQ(crossing::canonicalKey(mine.puzzle), crossing::canonicalKey(shipped.puzzle));

    click("EditorPlayButton");
    wait(1);
    EXPECT_FALSE(obj("EditorArea").activeSelf());
    click("RulesCloseButton");
    wait(0.6);
    const std::vector<std::vector<std::string>> crossings = {
        {"Farmer", "Goat"},  {"Goat"},    {"Wolf"}, {"Wolf", "Goat"},
        {"Goat", "Cabbage"}, {"Cabbage"}, {"Goat"}};
    for (auto& taps : crossings) {
        for (auto& t : taps) tap(t);
        wait(0.2);
        cross();
        wait(0.2);
    }
    wait(2);
    EXPECT_EQ(GameManager::GetState(world()), GameStates::WinState);
    EXPECT_EQ(MadeLevels::bestStars(world(), "editor_stars_" + code.substr(code.size() - 4)), 3);
    // Back returns to the editor with the same puzzle, now among the player's own.
    click("BackButton");
    wait(1);
    EXPECT_TRUE(obj("EditorArea").activeSelf());
    EXPECT_EQ(editor().code(), code);
    ASSERT_FALSE(editor().savedCodes().empty());
    EXPECT_EQ(editor().savedCodes().front(), code);
    // Among them, with the stars won.
    click("EditorMine");
    EXPECT_EQ(comp<Image>("EditorMine1Star3").sprite, "art/ui/star");
    click("EditorMine1");
    EXPECT_EQ(text("EditorVerdictText"), "Solvable in 7 crossings");
}

// Below the verdict the puzzle scrolls like the map: a finger or the mouse wheel brings every
// rule and the button for the next into view, where a finger presses them; a change, which
// draws the screen again, keeps the place; the header and the code bar stay where they are.
TEST_F(Editor, ThePuzzleScrollsSoEveryRuleAndTheNextCanBeReached) {
    composeWolfGoatAndCabbage();
    for (int more = 0; more < 5; ++more) protect(3, 1, 2);
    ASSERT_EQ(editor().composition().rules.size(), 7u);

    auto seen = [&](const std::string& name) {
        const SceneLayout layout = SceneLayout::build(world());
        const UIElement* e = layout.element(&obj(name));
        return e ? e->clip.intersect(e->rect) : ScreenRect{};
    };
    // A finger's press lands on it.
    auto pressable = [&](const std::string& name) {
        const ScreenRect r = seen(name);
        if (r.empty()) return false;
        Hit h = hitTest(SceneLayout::build(world()), r.centre());
        return h.object == &obj(name);
    };
    const ScreenRect copyAt = seen("EditorCopy");
    EXPECT_TRUE(pressable("EditorPuzzleTitle"));
    EXPECT_TRUE(seen("EditorAddRule").empty()) << "seven rules fit the screen: this tells nothing";
    EXPECT_TRUE(seen("EditorRule7").empty());

    PointerInput finger;
    finger.press(world(), {540, 1400});
    for (float y = 1300; y >= 500; y -= 100) finger.move(world(), {540, y});
    finger.release(world(), {540, 500});
    frames(1);
    EXPECT_TRUE(pressable("EditorRule7"));
    EXPECT_TRUE(pressable("EditorRemoveRule7"));
    EXPECT_TRUE(pressable("EditorAddRule"));
    EXPECT_EQ(seen("EditorCopy").y, copyAt.y) << "the code bar scrolled away";
    EXPECT_TRUE(pressable("EditorBackButton")) << "the header scrolled away";

    // A change draws the screen again in the same place.
    const float scrolled = comp<ScrollView>("EditorScroll").scroll;
    ASSERT_GT(scrolled, 0);
    click("EditorSeatsUp");
    EXPECT_EQ(editor().composition().seats, 3);
    EXPECT_EQ(comp<ScrollView>("EditorScroll").scroll, scrolled);
    EXPECT_TRUE(pressable("EditorAddRule"));

    // The wheel, up to the top and back down.
    finger.wheel(world(), {540, 1000}, 20);
    frames(1);
    EXPECT_EQ(comp<ScrollView>("EditorScroll").scroll, 0);
    EXPECT_TRUE(pressable("EditorPuzzleTitle"));
    finger.wheel(world(), {540, 1000}, -20);
    frames(1);
    EXPECT_TRUE(pressable("EditorAddRule"));
    // Reopened, the editor starts at its top.
    click("EditorBackButton");
    click("MakeCrossingButton");
    EXPECT_EQ(comp<ScrollView>("EditorScroll").scroll, 0);
}

// The verdict and Play sit on a bar the puzzle scrolls under. Wherever the puzzle is scrolled,
// every point of the band from the header down to where the scrolling part begins shows the
// bar's own opaque picture on top, never the screen's backdrop (in the gaps beside the verdict
// and the button the scrolled cast would seem to slide beneath nothing), and nothing scrolled
// is drawn inside the band.
TEST_F(Editor, NothingScrolledShowsInTheVerdictsBar) {
    composeWolfGoatAndCabbage();
    for (int more = 0; more < 5; ++more) protect(3, 1, 2);
    const float most = maxScroll(SceneLayout::build(world()), obj("EditorScroll"));
    ASSERT_GT(most, 300) << "the puzzle hardly scrolls: this tells nothing";

    for (float scroll = 0; scroll <= most + 1; scroll += most / 7) {
        comp<ScrollView>("EditorScroll").scroll = std::min(scroll, most);
        const SceneLayout layout = SceneLayout::build(world());
        const UIElement& header = found(layout.element(&obj("EditorHeader")), "the header");
        const UIElement& view = found(layout.element(&obj("EditorScroll")), "the scrolling part");
        const ScreenRect band{0, header.rect.y + header.rect.h, kScreenWidth,
                              view.rect.y - (header.rect.y + header.rect.h)};
        ASSERT_GT(band.h, 100);
        const auto viewIndex = static_cast<std::size_t>(&view - layout.ui.data());

        for (std::size_t i = viewIndex + 1; i < layout.ui.size(); ++i) {
            if (!layout.isUnder(i, viewIndex)) continue;
            const ScreenRect drawn = layout.ui[i].rect.intersect(layout.ui[i].clip);
            EXPECT_TRUE(drawn.empty() || drawn.intersect(band).empty())
                << layout.ui[i].object->name() << " is drawn in the verdict's bar at scroll "
                << scroll;
        }
        // The topmost opaque picture at each point of the band, in drawing order.
        for (float y = band.y + 2; y < band.y + band.h; y += 16)
            for (float x = 2; x < kScreenWidth; x += 24) {
                const Object* top = nullptr;
                for (std::size_t i = layout.ui.size(); i-- > 0;) {
                    const UIElement& e = layout.ui[i];
                    auto* img = e.object->getComponent<Image>();
                    if (!img || !img->enabled() || img->color.a < 0.99f) continue;
                    if (e.rect.intersect(e.clip).contains({x, y})) {
                        top = e.object;
                        break;
                    }
                }
                ASSERT_NE(top, nullptr);
                EXPECT_NE(top->name(), "EditorScreen")
                    << "the backdrop shows in the bar at " << x << ", " << y;
                if (top->name() == "EditorScreen") return;
            }
    }
}

// A tall phone's window fills the strips above and below the picture from its outermost rows,
// a fortieth of its height: on every editor screen only plain bars across the whole width may
// reach the last of them, or the strip under the editor smears a button into a blur.
TEST_F(Editor, NothingButPlainBarsReachesTheBottomRowsOfAnyScreen) {
    auto clearOfTheBottom = [&](const std::string& screen) {
        const SceneLayout layout = SceneLayout::build(world());
        const UIElement& root = found(layout.element(&obj("EditorScreen")), "the editor");
        const auto rootIndex = static_cast<std::size_t>(&root - layout.ui.data());
        for (std::size_t i = rootIndex + 1; i < layout.ui.size(); ++i) {
            if (!layout.isUnder(i, rootIndex)) continue;
            const ScreenRect drawn = layout.ui[i].rect.intersect(layout.ui[i].clip);
            if (drawn.empty() || drawn.y + drawn.h <= kScreenHeight * 39 / 40) continue;
            EXPECT_TRUE(drawn.x <= 0 && drawn.x + drawn.w >= kScreenWidth)
                << screen << ": " << layout.ui[i].object->name()
                << " reaches the picture's last rows at " << drawn.y + drawn.h;
        }
    };
    open();
    clearOfTheBottom("the puzzle");
    click("EditorAddCharacter");
    clearOfTheBottom("the art set");
    click("EditorCancel");
    click("EditorAddRule");
    clearOfTheBottom("the rule kinds");
    click("EditorKind_Savior");
    clearOfTheBottom("who a rule applies to");
    click("EditorCancel");
    click("EditorPuzzleTitle");
    clearOfTheBottom("typing");
    click("EditorCancel");
    world().settings().setString("editor_puzzles", editor().code());
    click("EditorSeatsUp");  // drawn again, with a puzzle of the player's own to show
    click("EditorMine");
    clearOfTheBottom("the player's puzzles");
    click("EditorMine1");
    click("EditorCopy");  // the share bar says the code is copied
    ASSERT_NE(world().find("EditorMessage", false), nullptr);
    clearOfTheBottom("the puzzle with a message");
}

TEST_F(Editor, EveryChangeIsAnsweredInThePlayersLanguage) {
    open();
    // A lone boatman: one crossing, nothing to think about.
    EXPECT_EQ(editor().proof().kind, Proof::Kind::Trivial);
    EXPECT_EQ(text("EditorVerdictText"), "Too easy: one crossing wins");
    click("EditorCast1");
    click("EditorRows");
    EXPECT_EQ(editor().proof().kind, Proof::Kind::Unsolvable);
    EXPECT_EQ(text("EditorVerdictText"), "No solution: nobody can row the boat");
    click("EditorRows");
    click("EditorAddRule");
    click("EditorKind_TraitorScript");
    click("EditorCancel");
    EXPECT_EQ(editor().proof().kind, Proof::Kind::Incomplete);
    EXPECT_EQ(text("EditorVerdictText"), "Rule 1 needs to know whom it applies to.");
    click("EditorRemoveRule1");
    click("EditorBudgetUp");
    click("EditorSeatsUp");
    EXPECT_EQ(text("EditorVerdictText"), "A timed crossing needs a boat of 1 or 2 seats.");
    click("EditorSeatsDown");
    EXPECT_EQ(editor().proof().kind, Proof::Kind::Trivial);

    found(LocalizationManager::instance(world()).get(), "languages").setlanguage("Hindi");
    frames(1);
    click("EditorBudgetDown");
    EXPECT_EQ(text("EditorVerdictText"), "बहुत आसान: एक बार पार करते ही जीत");
}

TEST_F(Editor, ABadCodeIsRefusedWithItsReasonAndChangesNothing) {
    composeWolfGoatAndCabbage();
    const std::string before = editor().code();
    const auto desc = crossing::descriptionOf(editor().composition());
    const std::string good = shippedCode("Level6.json");
    struct Case {
        std::string pasted;
        std::string message;
    } cases[] = {
        {good.substr(0, good.size() - 5), crossing::shareFaultText(crossing::ShareFault::CutShort)},
        {good.substr(0, 7) + (good[7] == 'Q' ? 'R' : 'Q') + good.substr(8),
         crossing::shareFaultText(crossing::ShareFault::Damaged)},
        {crossing::framedShareCode('2', good.substr(5, good.size() - 9)),
         crossing::shareFaultText(crossing::ShareFault::Newer)},
        {"where is the ferry?", crossing::shareFaultText(crossing::ShareFault::NotACode)},
        {crossing::encodeShareCode(crossing::parseDescription(
             R"({"title": "Stuck", "seats": 1, "cast": [{"name": "Goat", "look": "goat",
                 "rows": false}], "rules": [{"type": "win"}]})")),
         crossing::shareFaultText(crossing::ShareFault::Unsolvable)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        textInput(world()).clipboard = c.pasted;
        click("EditorPaste");
        EXPECT_EQ(text("EditorMessageText"), c.message);
        EXPECT_EQ(editor().code(), before);
        EXPECT_EQ(crossing::descriptionOf(editor().composition()), desc);
    }
    // A good one opens its puzzle: the shipped night crossing, timed.
    textInput(world()).clipboard = "  " + good + "\n";
    click("EditorPaste");
    EXPECT_EQ(text("EditorMessageText"), "Opened the puzzle of the code.");
    const auto opened =
        crossing::parseDescription(crossing::readShareCode(editor().code()).description.dump());
    EXPECT_EQ(
        crossing::canonicalKey(opened.puzzle),
        crossing::canonicalKey(crossing::parseDescription(readFile(fs::path(FERRY_CONTENT_DIR) /
                                                                   "puzzles" / "Level6.json"))
                                   .puzzle));
    EXPECT_EQ(editor().composition().timeBudget, 12);
    EXPECT_EQ(editor().proof().kind, Proof::Kind::Solvable);
    EXPECT_EQ(editor().proof().crossings, 5);
    // Copy puts the code on the clipboard.
    textInput(world()).clipboard.clear();
    click("EditorCopy");
    EXPECT_EQ(textInput(world()).clipboard, editor().code());
}

TEST_F(Editor, ACodeInThePageAddressOpensTheEditorWithItsPuzzle) {
    const std::string good = shippedCode("Level4.json");
    frames(2);
    // What the page does with an address ending in #p=CODE.
    textInput(world()).openPageCode(good);
    frames(1);
    EXPECT_TRUE(obj("EditorArea").activeSelf());
    EXPECT_EQ(CrossingEditor::instance(world())->composition().cast.size(), 4u);
    EXPECT_EQ(CrossingEditor::instance(world())->proof().crossings, 7);
}

TEST_F(Editor, ANameIsTypedAndTheDraftOutlivesARestart) {
    open();
    click("EditorCast1");
    click("EditorRename");
    auto& input = textInput(world());
    ASSERT_TRUE(input.typing());
    for (int i = 0; i < 7; ++i) input.onBackspace();  // "Boatman" gone
    for (auto& bit : {"Bx", "\b", "oat", "man", " ", "Raj"}) {
        if (std::string(bit) == "\b")
            input.onBackspace();
        else
            input.onText(bit);
    }
    input.onEnter();
    frames(1);
    EXPECT_FALSE(input.typing());
    EXPECT_EQ(editor().composition().cast[0].name, "Boatman_Raj");
    // A second character may not take the name.
    add("goat", true);
    click("EditorRename");
    for (int i = 0; i < 4; ++i) input.onBackspace();  // "Goat" gone
    input.onText("Boatman Raj");
    input.onEnter();
    frames(1);
    EXPECT_EQ(text("EditorMessageText"), "Another character has that name.");
    EXPECT_EQ(editor().composition().cast[1].name, "Goat");

    // The puzzle's own name takes any words, Hindi too.
    click("EditorPuzzleTitle");
    ASSERT_TRUE(input.typing());
    for (int i = 0; i < 20; ++i) input.onBackspace();
    input.onText("नदी पार");
    input.onEnter();
    frames(1);
    EXPECT_EQ(editor().composition().title, "नदी पार");
    EXPECT_EQ(crossing::readShareCode(editor().code()).description["title"], "नदी पार");

    const std::string code = editor().code();
    world().settings().save();
    boot();
    frames(2);
    EXPECT_EQ(CrossingEditor::instance(world())->code(), code);
    EXPECT_EQ(CrossingEditor::instance(world())->composition().cast[0].name, "Boatman_Raj");
}

// The composition of every shipped puzzle the editor can show gives back the same puzzle.
TEST(Compose, ShippedPuzzlesOfTheEditorsKindsComeBackTheSame) {
    int composable = 0;
    for (auto& e : fs::directory_iterator(fs::path(FERRY_CONTENT_DIR) / "puzzles")) {
        if (e.path().extension() != ".json") continue;
        const auto d = crossing::parseDescription(readFile(e.path()));
        bool all = true;
        for (auto& r : d.rules) {
            const auto& kinds = crossing::composableKinds();
            all =
                all && (r.type == "win" || r.type == "TimeGame" ||
                        r.type == "Timetakenwincondition" || r.type == "wolfandchildwincondition" ||
                        std::find(kinds.begin(), kinds.end(), r.type) != kinds.end());
        }
        // Only what a protector rule writes: one list of protectors, enemies in entry 0.
        for (auto& m : d.cast) all = all && m.Notcompatible.size() <= 1 && m.bank1;
        if (!all) continue;
        SCOPED_TRACE(e.path().filename().string());
        ++composable;
        const auto again =
            crossing::parseDescription(crossing::descriptionOf(crossing::compositionOf(d)).dump());
        EXPECT_EQ(crossing::canonicalKey(again.puzzle), crossing::canonicalKey(d.puzzle));
    }
    EXPECT_GE(composable, 8);
}

}  // namespace
}  // namespace fl::test
