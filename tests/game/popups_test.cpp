/*
 * Drives the popups of the running game through their handlers and checks what a player would
 * notice: the game state, which popups are open, and the texts, icons and click sounds that
 * result. Handlers are found on the object called Managers and scene objects by their names; a
 * test calls a handler and reads the result back through the small helpers of the fixture. Popup
 * handlers are checked directly after the call, while level loading and toggle flips get one frame
 * before they are read.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/data/resources.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/language/LocalizationManager.hpp"
#include "game/popups/InventoryCanvas.hpp"
#include "game/popups/LanguageCanvas.hpp"
#include "game/popups/Showrules.hpp"
#include "game/popups/democanvas.hpp"
#include "game/popups/hintcanvas.hpp"
#include "game/popups/settingscript.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

// shownPopups() joins the names in this order, so an expected string with two popups in it would
// have to follow the list. A popup missing here could stay open without shownPopups() telling.
const char* const kPopups[] = {"WinPopup",       "LosePopup",     "Rulespopup", "Settingpopup",
                               "InventoryPopup", "LanguagePopup", "DemoPopup"};

struct Popups : GameFixture {
    // True only when the parents are active too; the few checks that call activeSelf() look at the
    // object's own switch alone.
    bool on(const std::string& name) { return obj(name).activeInHierarchy(); }
    GameStates state() { return GameManager::GetState(world()); }
    // Gives the open popups separated by one space, or an empty string when none is open.
    // Comparing the whole string proves that the expected popup is open and also that the others
    // in kPopups are closed.
    std::string shownPopups() {
        std::string s;
        for (auto p : kPopups)
            if (on(p)) s += std::string(s.empty() ? "" : " ") + p;
        return s;
    }
    template <class T>
    T& manager() {
        return comp<T>("Managers");
    }
};

TEST_F(Popups, RulesShowTheLevelsPhraseInTheCurrentLanguageWithoutFallback) {
    auto& lm = *levelmanager1::instance(world());
    auto& rules = comp<Text>("RulesText");
    auto& lib = *Localization::current(world());
    lm.LevelLoader(2);
    frames(1);
    // A missing phrase turns the expected text into "?", so the test fails instead of comparing
    // two empty strings.
    EXPECT_EQ(rules.text, lib.text("levels/Level2", "English").value_or("?"));
    EXPECT_EQ(state(), GameStates::RuleState);
    EXPECT_EQ(shownPopups(), "Rulespopup");
    EXPECT_TRUE(log().contains("levelname == levels/Level2"));

    manager<LocalizationManager>().setlanguage("Hindi");
    // The popup is shown again before the text is read, so the test does not claim that changing
    // the language refreshes a text already on screen.
    Showrules::instance(world())->ShowRules();
    EXPECT_EQ(rules.text, lib.text("levels/Level2", "Hindi").value_or("?"));

    // A level name without a phrase shows no rules text at all.
    lm.levelName = "levels/NoSuchLevel";
    // The text still holds the previous phrase here, so an empty result proves that it was cleared
    // and that no other language stepped in.
    Showrules::instance(world())->ShowRules();
    EXPECT_EQ(rules.text, "");
    EXPECT_TRUE(log().contains("levelname == levels/NoSuchLevel"));
}

TEST_F(Popups, RulesAndInventoryCloseInPlace) {
    levelmanager1::instance(world())->LevelLoader(1);
    frames(1);
    Showrules::instance(world())->closerules();
    // Closing takes away the popup only; the state is not moved on to play.
    EXPECT_EQ(state(), GameStates::RuleState);
    EXPECT_EQ(shownPopups(), "");
    EXPECT_TRUE(on("GameCanvas"));

    auto& inventory = manager<InventoryCanvas>();
    inventory.OnInventoryclick();
    EXPECT_EQ(state(), GameStates::InventoryState);
    EXPECT_EQ(shownPopups(), "InventoryPopup");
    EXPECT_FALSE(on("Map"));
    inventory.OnInventoryClose();
    EXPECT_EQ(state(), GameStates::InventoryState);
    EXPECT_EQ(shownPopups(), "");
    // Looks at the map's own switch, so this holds whether or not its parents are active.
    EXPECT_TRUE(obj("Map").activeSelf());
}

TEST_F(Popups, SettingsHideTheMapPartAndCloseBackToTheMap) {
    auto& settings = manager<settingscript>();
    // Sounds are counted from here, so earlier ones do not matter; opening and closing add one
    // each.
    int clicks = audio().count("buttonclick");
    settings.Onsettingclick();
    EXPECT_EQ(state(), GameStates::SettingState);
    EXPECT_EQ(shownPopups(), "Settingpopup");
    EXPECT_FALSE(on("Map"));
    EXPECT_EQ(audio().count("buttonclick"), clicks + 1);

    // Closing hides every popup, not only its own.
    obj("InventoryPopup").setActive(true);
    // With the game canvas loaded as well, closing has to do more than hide popups: it must bring
    // the map back and switch this canvas off.
    GameManager::instance(world())->LoadCanvas("GameCanvas");
    settings.Onsettingclose();
    EXPECT_EQ(state(), GameStates::levelsstate);
    EXPECT_EQ(shownPopups(), "");
    EXPECT_TRUE(on("Map"));
    EXPECT_FALSE(on("GameCanvas"));
    EXPECT_EQ(audio().count("buttonclick"), clicks + 2);
}

TEST_F(Popups, SettingsIconsFollowTheMuteSwitchesWhoeverFlipsThem) {
    auto& settings = manager<settingscript>();
    auto& sound = *SoundManager::Instance(world());
    // Reads both sprites anew at each call, music first, so one comparison also shows that
    // flipping one switch leaves the other icon alone.
    auto icons = [&] {
        return comp<Image>("MusicIcon").sprite + " " + comp<Image>("SoundIcon").sprite;
    };
    EXPECT_EQ(icons(), settings.musicon + " " + settings.soundon);
    struct Case {
        const char* flip;
        bool musicMuted, sfxMuted;
    };
    // The flips build on each other: music muted, then both, then only effects, then neither. That
    // visits all four combinations and ends where it began.
    for (Case c : {Case{"music", true, false}, Case{"sfx", true, true}, Case{"music", false, true},
                   Case{"sfx", false, false}}) {
        std::string(c.flip) == "music" ? sound.Togglemusic() : sound.ToggleSfx();
        frames(1);
        EXPECT_EQ(sound.musicSource->mute, c.musicMuted);
        EXPECT_EQ(icons(), (c.musicMuted ? settings.musicoff : settings.musicon) + " " +
                               (c.sfxMuted ? settings.soundoff : settings.soundon))
            << "after flipping " << c.flip;
    }
    // The popup's own switches are bound to the same toggles.
    settings.Onsettingclick();
    Ref<Toggle> toggle(&comp<Toggle>("MusicToggle"));
    // The click goes through the input queue, as a player's would, and is expected to have taken
    // effect once the next frame has run.
    world().queueInput([toggle] { toggle->click(); });
    frames(1);
    EXPECT_TRUE(sound.musicSource->mute);
    EXPECT_EQ(comp<Image>("MusicIcon").sprite, settings.musicoff);
    EXPECT_TRUE(world().resources().exists(settings.musicoff, ".png"))
        << "the pictures are real files";
    EXPECT_TRUE(world().resources().exists(settings.soundoff, ".png"));
}

TEST_F(Popups, LanguageAndHintCanvasesMoveBetweenStates) {
    auto& language = manager<LanguageCanvas>();
    manager<settingscript>().Onsettingclick();
    language.onlanguagecanvasclick();
    EXPECT_EQ(state(), GameStates::LanguageState);
    EXPECT_EQ(shownPopups(), "LanguagePopup");
    // Leads back to the settings popup that was open before, not to the map.
    language.OnLanguagecanvasclose();
    EXPECT_EQ(state(), GameStates::SettingState);
    EXPECT_EQ(shownPopups(), "Settingpopup");

    levelmanager1::instance(world())->LevelLoader(1);
    frames(1);
    auto& hint = manager<hintcanvas>();
    hint.showcanvasscript();
    EXPECT_EQ(state(), GameStates::DemoState);
    EXPECT_EQ(shownPopups(), "DemoPopup");
    hint.closehintcanvas();
    EXPECT_EQ(state(), GameStates::playstate);
    EXPECT_TRUE(on("GameCanvas"));
    EXPECT_EQ(shownPopups(), "DemoPopup") << "the demonstration popup is closed by whoever ends it";
}

// The demonstration popup's move label starts at "0", whatever the scene left in it; the
// handler is reachable through its instance as soon as it wakes.
TEST_F(Popups, TheDemoMoveLabelStartsAtZero) {
    EXPECT_EQ(democanvas::instance(world()).get(), &manager<democanvas>());
    Object& o = world().createObject("SecondDemo");
    // Kept inactive while it is put together, so that hintmoves is set before the component wakes.
    // Activating the object wakes it at once, but it starts only in the next frame, which is why
    // the label is checked twice.
    o.setActive(false);
    auto* label = o.addComponent<Text>();
    label->text = "7";
    auto* demo = o.addComponent<democanvas>();
    demo->hintmoves = label;
    o.setActive(true);
    EXPECT_EQ(democanvas::instance(world()).get(), demo) << "stored when it wakes";
    EXPECT_EQ(label->text, "7") << "not before it starts";
    frames(1);
    EXPECT_EQ(label->text, "0");
}

// Every button of the popups is bound, and reachable by the name tests use.
TEST_F(Popups, TheNamedControlsExistAndAreBound) {
    for (auto name :
         {"SettingsButton", "SettingsCloseButton", "LanguageButton", "LanguageCloseButton",
          "EnglishButton", "HindiButton", "InventoryButton", "InventoryCloseButton",
          "HintCanvasButton", "RulesButton", "RulesCloseButton", "RemoveAdsButton"}) {
        auto& b = comp<Button>(name);
        EXPECT_FALSE(b.onClick.empty()) << name;
        // A filled list is not enough: each listener must also have a target to call.
        for (auto& c : b.onClick) EXPECT_TRUE(c.target) << name;
    }
    // Exactly one listener is wanted, since two that flip the same switch would cancel each other
    // out.
    for (auto name : {"MusicToggle", "SoundToggle"})
        EXPECT_EQ(comp<Toggle>(name).onValueChanged.size(), 1u) << name;
    for (auto name : {"MusicIcon", "SoundIcon"})
        EXPECT_NE(obj(name).getComponent<Image>(), nullptr) << name;
}

}  // namespace
}  // namespace fl::test
