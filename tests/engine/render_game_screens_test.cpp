// The game's own screens drawn offscreen: the level map, a level start with its rules (in
// English and in Hindi), a crossing, the win popup with its stars and the lose popup with its
// reason. Each must show something, differ from the others where it must, and draw every
// visible text with fonts that have its glyphs.
#include <SDL_ttf.h>

#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "engine/render/script_runs.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/text.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

// Runs the game by scripts and reads the result back from rendered pixels, so most checks compare
// two shots over one rectangle. The order of play and shot calls matters, since each shot shows
// the world as the last script left it.
struct GameScreens : GameOnScreen {
    // Every shot also tests itself for blankness and missing glyphs, so merely taking one is a
    // check. With FERRY_RENDER_OUT set, a PNG named after the shot is written to that folder too;
    // the error text of that write is not looked at, so it cannot fail the test.
    Picture shot(const std::string& name) {
        Picture p = Picture::of(renderer->render(app->world()));
        if (const char* dir = std::getenv("FERRY_RENDER_OUT")) {
            std::string err;
            renderer->savePng(app->world(), std::filesystem::path(dir) / (name + ".png"), err);
        }
        EXPECT_GT(p.distinctColours(kFullScreen), 100u) << name << " looks blank";
        expectNoMissingGlyphs(name);
        return p;
    }
    // Returns only the part of the element inside its clip, so pixels cut off by a surrounding
    // view are not counted. A path that finds nothing fails the test and gives an empty rectangle,
    // and the test runs on.
    ScreenRect rectOf(const std::string& path) {
        Object* o = app->world().find(path, false);
        EXPECT_NE(o, nullptr) << path;
        SceneLayout layout = SceneLayout::build(app->world());
        const UIElement* e = o ? layout.element(o) : nullptr;
        EXPECT_NE(e, nullptr) << path << " is not on the screen";
        return e ? e->clip.intersect(e->rect) : ScreenRect{};
    }
    // Every character of every text on the screen is in the font its run is drawn with.
    void expectNoMissingGlyphs(const std::string& screen) {
        SceneLayout layout = SceneLayout::build(app->world());
        FontLibrary& fonts = renderer->scene().text().fonts();
        for (auto& e : layout.ui) {
            auto* t = e.object->getComponent<Text>();
            if (!t || !t->enabled()) continue;
            // A text may mix scripts, and each script can have its own font, so every run is
            // checked against the font picked for it and not the whole text against one.
            for (auto& run : splitScriptRuns(t->text)) {
                TTF_Font* f = fonts.font(run.script, t->font, t->bold, 32);
                // The assertion leaves only this helper: the shot that called it still returns its
                // picture and the test goes on, marked as failed.
                ASSERT_NE(f, nullptr) << t->font;
                // The loop header has no increment because nextCodePoint moves i past the bytes it
                // has read; a character may take several bytes.
                for (std::size_t i = 0; i < run.text.size();) {
                    char32_t cp = nextCodePoint(run.text, i);
                    // A line break and the two zero-width joining characters, U+200C and U+200D,
                    // have no shape of their own, so a font without them is not at fault.
                    if (cp == '\n' || cp == 0x200C || cp == 0x200D) continue;
                    EXPECT_TRUE(TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)))
                        << screen << ": " << e.object->path() << " U+" << std::hex
                        << static_cast<unsigned>(cp);
                }
            }
        }
    }
    // Changes the language through the game's own menus. It closes the language popup before the
    // settings popup beneath it and ends on the map, where the next level command can follow; the
    // choice lasts for the rest of the test.
    void toHindi() {
        play(
            "level 1\nclick RulesCloseButton\nclick BackButton\nwait 0.5\nclick "
            "SettingsButton\nclick LanguageButton\n"
            "click HindiButton\nclick LanguageCloseButton\nclick SettingsCloseButton\nwait 0.5\n");
    }
};

TEST_F(GameScreens, MapRulesInBothLanguagesAndACrossing) {
    Picture map = shot("map");
    play("level 4\nwait 0.3\n");
    Picture rulesEnglish = shot("rules_english");
    // Measured once, while the English rules are open, and used again for the Hindi shot, so both
    // languages are compared over the same pixels.
    ScreenRect rules = rectOf("Main/PopupCanvas/Rulespopup/Panel/RulesText");
    EXPECT_GT(rulesEnglish.differs(map, kFullScreen), 0.5f);
    EXPECT_GT(rulesEnglish.distinctColours(rules), 8u);

    play("click RulesCloseButton\nwait 0.6\n");
    Picture start = shot("level_start");
    // The wait of 0.75 seconds has to catch the boat under way: the win test below gives the boat
    // 1.6 seconds and calls that picture arrived.
    play("tap Farmer\ntap Goat\nwait 0.3\nclick RowButton\nwait 0.75\n");
    Picture crossing = shot("crossing");
    // The boat with its two passengers is out on the river.
    ScreenRect river{300, 500, 480, 1100};
    EXPECT_GT(crossing.differs(start, river), 0.02f);

    play("click BackButton\nwait 0.3\n");
    toHindi();
    // This picture is compared with nothing; it is taken for the blank and glyph checks inside
    // shot, which cover the map's Hindi texts.
    Picture mapHindi = shot("map_hindi");
    play("level 4\nwait 0.3\n");
    Picture rulesHindi = shot("rules_hindi");
    EXPECT_GT(rulesHindi.differs(rulesEnglish, rules), 0.05f)
        << "the rules did not change language";
    EXPECT_GT(rulesHindi.distinctColours(rules), 8u);
    (void)mapHindi;
}

TEST_F(GameScreens, WinPopupShowsThreeStars) {
    play(
        "level 1\nclick RulesCloseButton\nwait 0.6\ntap Boatman\nwait 0.2\nclick RowButton\nwait "
        "1.6\n");
    // The baseline for the stars: the boat is across but the win popup must not be up yet, or the
    // stars would be in both pictures and the comparison below would fail.
    Picture arrived = shot("arrived");
    play("wait 2\nexpect stars 3\n");
    Picture win = shot("win");
    for (const char* star : {"Star1", "Star2", "Star3"}) {
        ScreenRect r = rectOf(std::string("Main/PopupCanvas/WinPopup/Panel/Stars/") + star);
        EXPECT_GT(win.differs(arrived, r), 0.3f) << star << " is not drawn";
        // Gold: much more red and green than blue in the star's middle.
        Uint32 c = win.at(static_cast<int>(r.centre().x), static_cast<int>(r.centre().y));
        // Compares the pixel's second lowest byte with its lowest: 200 against 139 passes, 200
        // against 140 does not. White or grey, whose bytes are equal, fails.
        EXPECT_GT(static_cast<int>((c >> 8) & 255), static_cast<int>(c & 255) + 60)
            << star << " is not gold";
    }
}

TEST_F(GameScreens, LosePopupShowsItsReasonInBothLanguages) {
    // One script serves both languages, so a difference inside the reason's rectangle comes from
    // the wording and not from another course of play.
    const char* lose =
        "level 4\nclick RulesCloseButton\nwait 0.6\ntap Farmer\nwait 0.3\nclick RowButton\nwait 6\n"
        "expect state FailedState\n";
    play(lose);
    Picture english = shot("lose_english");
    ScreenRect reason = rectOf("Main/PopupCanvas/LosePopup/Panel/ReasonText");
    EXPECT_GT(english.distinctColours(reason), 8u) << "no reason shown";

    play("click BackButton\nwait 0.3\n");
    toHindi();
    play(lose);
    Picture hindi = shot("lose_hindi");
    EXPECT_GT(hindi.differs(english, reason), 0.05f);
}

// Escape on each screen of the game: it closes the topmost popup, or leaves a level for the map.
struct EscapeCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // characters GoogleTest allows there.
    const char* name;
    const char* before;  // a script that opens the screen
    const char* after;   // a script that checks what Escape did
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of EscapeCase.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

struct Escape : GameScreens, ::testing::WithParamInterface<EscapeCase> {};

TEST_P(Escape, PressesTheCancelButtonOfTheTopScreen) {
    const EscapeCase& c = GetParam();
    play(c.before);
    PointerInput pointer;
    ASSERT_TRUE(pointer.escape(app->world())) << "Escape found nothing to press";
    // A frame runs before the checks because Escape's press takes effect when the world next
    // steps, not inside the call.
    play(std::string("frames 1\n") + c.after);
}

// The closing expect makes a level that was not won fail here, before Escape is tried on the wrong
// screen.
const char* const kCrossedLevel1 =
    "level 1\nclick RulesCloseButton\nwait 0.6\ntap Boatman\nwait 0.2\nclick RowButton\nwait 2.5\n"
    "expect active WinPopup on\n";

// The Language case shows that one Escape closes one layer, as the settings popup stays open.
// RewardedAd and Demo differ by the reward: leaving the ad early must give no demo, while Demo
// takes the reward first and then closes what it opened.
INSTANTIATE_TEST_SUITE_P(
    GameScreens, Escape,
    ::testing::Values(
        EscapeCase{"Rules", "level 1\n",
                   "expect active Rulespopup off\nexpect active RowButton off\n"},
        EscapeCase{"Level", "level 1\nclick RulesCloseButton\n",
                   "wait 0.5\nexpect state levelsstate\n"},
        EscapeCase{"Settings", "click SettingsButton\n", "expect active Settingpopup off\n"},
        EscapeCase{"Language", "click SettingsButton\nclick LanguageButton\n",
                   "expect active LanguagePopup off\nexpect active Settingpopup on\n"},
        EscapeCase{"Inventory", "click InventoryButton\n", "expect active InventoryPopup off\n"},
        EscapeCase{"Win", kCrossedLevel1,
                   "wait 0.5\nexpect active WinPopup off\nexpect state levelsstate\n"},
        EscapeCase{
            "Lose",
            "level 4\nclick RulesCloseButton\nwait 0.6\ntap Farmer\nwait 0.3\nclick RowButton\n"
            "wait 6\nexpect active LosePopup on\n",
            "wait 0.5\nexpect active LosePopup off\nexpect state levelsstate\n"},
        EscapeCase{
            "RewardedAd",
            "level 1\nclick RulesCloseButton\nclick HintButton\nwait 1\nexpect ad rewarded\n",
            "wait 0.5\nexpect ad none\nexpect active DemoPopup off\nexpect nolog \"Rewarded video complete\"\n"},
        EscapeCase{"Demo",
                   "level 1\nclick RulesCloseButton\nclick HintButton\nwait 1\nad reward\nwait 0.5\n"
                   "expect active DemoPopup on\n",
                   "wait 0.5\nexpect active DemoPopup off\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fl::test
