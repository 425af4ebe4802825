/*
 * Writes phrase tables into a temporary content folder, builds a world over it and checks how
 * phrases are looked up, expanded, switched and remembered. A library component gets its table
 * names before it is activated, and labels show the phrase for their key in the library's current
 * language. Changing the language rewrites the labels first and raises the change event
 * afterwards. The choice is stored in the world's settings, so some tests build a second world
 * over the same folder to see what a restart picks up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/localization.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/text.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

struct Tables : WorldFixture {
    TempDir content;

    void SetUp() override {
        // The key ui/next stands in both this table and the levels table with different texts, so
        // a lookup shows which table won.
        write("i18n/ui.json", R"({"phrases": {
            "ui/next": {"English": "Next", "Hindi": "आगे", "note": "button"},
            "ui/greet": {"English": "Hello {player}, {ui/next}!", "Hindi": "नमस्ते {player}"},
            "ui/self": {"English": "again {ui/self}"},
            "ui/only_en": {"English": "Only English"}
        }})");
        write("i18n/levels.json", R"({"phrases": {
            "levels/Level1": {"English": "Cross the river.", "Hindi": "नदी पार करें।"},
            "ui/next": {"English": "Onwards", "Hindi": "आगे बढ़ें"}
        }})");
        // Cut off in the middle of the JSON, so parsing must fail; only the test that names this
        // table loads it.
        write("i18n/broken.json", R"({"phrases": {"ui/x": )");
        makeWorld(content.path);
        // Tests that count log lines must see only what their own steps report, not what building
        // the world wrote.
        world->log().clear();
    }
    void write(const std::string& rel, const std::string& text) {
        auto file = content.path / rel;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a world reads it.
        std::ofstream(file) << text;
    }
    // Built inactive so that the editor fields are in place when it wakes.
    Localization& library(std::vector<std::string> tables = {"i18n/ui", "i18n/levels"}) {
        Object& o = world->createObject("Localization");
        o.setActive(false);
        auto* lib = o.addComponent<Localization>();
        lib->tables = std::move(tables);
        o.setActive(true);
        return *lib;
    }
    Text& label(const std::string& key, Object* parent = nullptr) {
        Object& o = world->createObject("Label " + key, parent);
        o.setActive(false);
        auto* t = o.addComponent<Text>();
        // A recognisable starting text: if it is still there later, the localizing component left
        // the label alone.
        t->text = "editor text";
        o.addComponent<LocalizedText>()->key = key;
        o.setActive(true);
        return *t;
    }
};

TEST_F(Tables, TranslatesInTheCurrentLanguageWithLaterTablesWinning) {
    auto& lib = library();
    EXPECT_EQ(Localization::current(*world), &lib);
    EXPECT_EQ(lib.language(), "English");
    EXPECT_EQ(lib.translate("levels/Level1"), "Cross the river.");
    EXPECT_EQ(lib.translate("ui/next"), "Onwards") << "the levels table comes after the ui table";
    // Without a fallback a missing phrase gives no value, while an explicit fallback is returned
    // as it is, even an empty one.
    EXPECT_EQ(lib.translate("ui/missing"), std::nullopt);
    EXPECT_EQ(lib.translate("ui/missing", "fallback", false), "fallback");
    EXPECT_EQ(lib.translate("ui/missing", "", false), "");
    EXPECT_EQ(lib.languages(), (std::vector<std::string>{"English", "Hindi"}))
        << "a note is not a language";
    EXPECT_TRUE(lib.has("ui/only_en", "English"));
    EXPECT_FALSE(lib.has("ui/only_en", "Hindi"));

    lib.setLanguage("Hindi");
    EXPECT_EQ(lib.translate("levels/Level1"), "नदी पार करें।");
    EXPECT_EQ(lib.translate("ui/only_en"), std::nullopt)
        << "no silent fallback to another language";
    // Naming the language reads that column whatever the current language is, here English while
    // Hindi is set.
    EXPECT_EQ(lib.text("levels/Level1", "English"), "Cross the river.");
}

TEST_F(Tables, ReplacesTokensWithParametersThenPhrases) {
    auto& lib = library({"i18n/ui"});
    EXPECT_EQ(lib.translate("ui/greet", "", false), "Hello {player}, {ui/next}!");
    // With only the ui table loaded, {ui/next} becomes "Next" rather than "Onwards"; {player} is
    // neither a parameter yet nor a phrase key.
    EXPECT_EQ(lib.translate("ui/greet", "", true), "Hello {player}, Next!")
        << "unknown tokens stay as written";
    lib.setParameter("player", "Asha");
    EXPECT_EQ(lib.translate("ui/greet", "", true), "Hello Asha, Next!");
    // The token is replaced once by the raw phrase "again {ui/self}", which gives "again again
    // {ui/self}"; a phrase that names itself therefore cannot loop.
    EXPECT_EQ(lib.translate("ui/self", "", true), "again again {ui/self}")
        << "replacements are not expanded again";
    // The key is missing, so the fallback itself is expanded: {player} becomes Asha, and a brace
    // that is never closed stays as text.
    EXPECT_EQ(lib.translate("ui/none", "{player} {unclosed", true), "Asha {unclosed");
}

TEST_F(Tables, ABrokenTableIsReportedAndTheOthersStillLoad) {
    // The good table comes last, so finding its phrase proves that loading went on past both
    // failures.
    auto& lib = library({"i18n/broken", "i18n/missing", "i18n/levels"});
    EXPECT_EQ(lib.translate("levels/Level1"), "Cross the river.");
    int reports = 0;
    for (auto& l : world->log().lines())
        if (l.starts_with("localization: cannot read")) ++reports;
    // One report for the table that does not parse and one for the table that has no file.
    EXPECT_EQ(reports, 2);
}

TEST_F(Tables, TheLanguagePersistsAndAnUnknownStoredOneIsNotRestored) {
    library().setLanguage("Hindi");
    frames(1);
    makeWorld(content.path);
    EXPECT_EQ(library().language(), "Hindi");

    // A language the tables do not know can be chosen; its texts are all missing.
    auto& lib = *Localization::current(*world);
    // Made while the language is still Hindi, so the empty text below comes from the switch to
    // Klingon and not from waking.
    Text& next = label("ui/next");
    lib.setLanguage("Klingon");
    EXPECT_EQ(lib.language(), "Klingon");
    EXPECT_EQ(world->settings().getString("language"), "Klingon");
    EXPECT_EQ(lib.translate("ui/next"), std::nullopt);
    EXPECT_EQ(next.text, "");
    frames(1);
    makeWorld(content.path);
    EXPECT_EQ(library().language(), "English") << "a run must not start with every label empty";
}

// The device's language settings for one test, put back afterwards.
struct DeviceLocale {
    // The order matters only in that saved[i] belongs to kVars[i]; the destructor relies on it.
    static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    explicit DeviceLocale(const char* lang) {
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            // Copied into a string at once, because the pointer from getenv may not outlive the
            // unsetenv below. An empty optional marks a variable that was not set, which differs
            // from one set to an empty text.
            saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
        if (lang) setenv("LANG", lang, 1);
    }
    ~DeviceLocale() {
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i]) setenv(kVars[i], saved[i]->c_str(), 1);
            else unsetenv(kVars[i]);
        }
    }
};

TEST_F(Tables, TheDeviceLanguageNamesALanguageOnlyWhenTheSceneListsItAndTheTablesKnowIt) {
    Localization& lib = library();
    lib.deviceLanguages = {{"hi", "Hindi"}, {"tlh", "Klingon"}};
    struct Case {
        const char* locale;
        const char* language;
    };
    // The part before the first separator is compared whole and without regard to case:
    // "hi_IN.UTF-8" gives "hi", but "hin" does not match. "en_US.UTF-8" fails because the scene
    // does not list en, and "tlh" because no table has Klingon.
    for (auto c : {Case{"hi_IN.UTF-8", "Hindi"}, Case{"hi-IN", "Hindi"}, Case{"HI", "Hindi"},
                   Case{"hi:en_GB", "Hindi"}, Case{"hi@latin", "Hindi"}, Case{"en_US.UTF-8", ""},
                   Case{"hin", ""}, Case{"C", ""}, Case{"tlh", ""}})
        EXPECT_EQ(lib.languageOfDevice(c.locale), c.language) << c.locale;
}

TEST_F(Tables, TheFirstRunFollowsAHindiDeviceUntilThePlayerChooses) {
    DeviceLocale hindi("hi_IN.UTF-8");
    // Plays one start of the game: a new world whose library wakes with the device languages
    // already set. The returned pointer belongs to that world, so it is used before the next call
    // to start.
    auto start = [&] {
        makeWorld(content.path);
        Object& o = world->createObject("Localization");
        o.setActive(false);
        auto* lib = o.addComponent<Localization>();
        lib->tables = {"i18n/ui", "i18n/levels"};
        lib->deviceLanguages = {{"hi", "Hindi"}};
        o.setActive(true);
        return lib;
    };
    EXPECT_EQ(start()->language(), "Hindi");
    start()->setLanguage("English");
    frames(1);
    EXPECT_EQ(start()->language(), "English") << "the player's choice outlives the device's";

    // Built while the Hindi locale is still in place; destruction runs in reverse, so this one
    // puts Hindi back and the other then restores the real environment.
    DeviceLocale english("en_GB.UTF-8");
    // The stored English would decide the language by itself, so it is removed and the removal
    // saved before the next start.
    world->settings().deleteAll();
    world->settings().save();
    EXPECT_EQ(start()->language(), "English");
}

TEST_F(Tables, LabelsFollowTheLanguageHiddenOnesToo) {
    auto& lib = library();
    Object& popup = world->createObject("Popup");
    Text& shown = label("ui/next");
    Text& hidden = label("levels/Level1", &popup);
    Text& missing = label("ui/missing");
    Text& untranslated = label("");
    EXPECT_EQ(shown.text, "Onwards") << "translated when enabled";
    EXPECT_EQ(missing.text, "") << "a missing phrase shows no text";
    EXPECT_EQ(untranslated.text, "editor text") << "no key: the game writes the text itself";
    // Hidden only after its label has woken and been translated once, so the switch below has to
    // reach a label that is now inactive.
    popup.setActive(false);

    std::vector<std::string> seenAtRaise;
    // Copies the hidden label's text at the moment of the event. The single Hindi entry expected
    // below proves both the order and that the event was raised once.
    struct Listener : Component {
        std::vector<std::string>* seen;
        Text* hidden;
        void heard() { seen->push_back(hidden->text); }
    };
    auto* l = world->createObject("Listener").addComponent<Listener>();
    l->seen = &seenAtRaise;
    l->hidden = &hidden;
    Localization::OnLanguageChanged.add(l, &Listener::heard);

    lib.setLanguage("Hindi");
    EXPECT_EQ(shown.text, "आगे बढ़ें");
    EXPECT_EQ(hidden.text, "नदी पार करें।");
    EXPECT_EQ(untranslated.text, "editor text");
    EXPECT_EQ(seenAtRaise, (std::vector<std::string>{"नदी पार करें।"}))
        << "raised after the labels changed";
}

}  // namespace
}  // namespace fl::test
