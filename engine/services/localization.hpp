#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace fl {

// The translation library: phrases by name, one text per language, loaded from the tables
// in content/i18n. The current language persists in the stored settings ("language").
//
// Tables are JSON: {"phrases": {"ui/next": {"English": "Next", "Hindi": "..."}}}; a "note"
// field of a phrase is for translators and is ignored. A later table overrides an earlier
// one phrase by phrase.
// The first run, before the player chose, follows the device's language where the scene
// names it in `deviceLanguages`, else the default language.
//
// A language that no table knows may still be made current: every phrase then reads as
// missing (an empty label). At start, a stored language that no table knows (say, one
// dropped from the tables) is not restored; the default language is used instead.
// A language the device's own language setting picks on the first run: locale "hi" (from
// hi_IN.UTF-8 or a browser's hi-IN) picks "Hindi".
struct LocaleLanguage {
    std::string locale;
    std::string language;
};

class Localization : public Component {
public:
    // Resources paths of the tables, e.g. "i18n/ui", "i18n/levels".
    std::vector<std::string> tables;
    std::string defaultLanguage = "English";
    // Until the player chooses a language, the device's language picks one of these, if any.
    std::vector<LocaleLanguage> deviceLanguages;

    // The language `deviceLanguages` gives for a locale setting such as "hi_IN.UTF-8" (from
    // LANGUAGE, LC_ALL, LC_MESSAGES or LANG when empty), or "" when none matches.
    std::string languageOfDevice(const std::string& locale = "") const;

    // The library of that world's scene (the last one that woke there), or null.
    static Localization* current(const World& world);

    void awake() override;

    const std::string& language() const { return language_; }
    // Switches and re-translates every translated label (LocalizedText) in the scene.
    void setLanguage(const std::string& name);
    std::vector<std::string> languages() const;

    // The phrase in the current language; nullopt when the table has no such phrase.
    std::optional<std::string> translate(const std::string& phrase) const;
    // With a fallback text, and with {token} replacement (parameters, then other phrases).
    std::string translate(const std::string& phrase, const std::string& fallback,
                          bool replaceTokens) const;
    bool has(const std::string& phrase, const std::string& language) const;
    // The phrase in a given language, whatever the current one is.
    std::optional<std::string> text(const std::string& phrase, const std::string& language) const;
    void setParameter(const std::string& name, const std::string& value);
    // The phrase in the current language with its {name} tokens replaced by these values
    // (other tokens as translate() replaces them); empty when the phrase is missing.
    std::string format(const std::string& phrase,
                       const std::vector<std::pair<std::string, std::string>>& values) const;

    // Raised after every language change, after the labels were re-translated.
    static inline Event<> OnLanguageChanged;

    // A phrase made while the game runs (the texts of a generated level), kept for this run
    // over what the tables say, also when they are read again. Labels showing it are not
    // re-translated here: a phrase is added before anything shows it.
    void addPhrase(const std::string& phrase, const std::string& language, const std::string& text);

    // Reads the tables again (awake does it once); for tests and tools.
    void loadTables();
    // Whether any phrase has a text in `language`.
    bool knows(const std::string& language) const;

private:
    std::string replaceTokens(const std::string& text) const;
    std::string language_;
    std::map<std::string, std::map<std::string, std::string>>
        phrases_;  // phrase -> language -> text
    std::map<std::string, std::string> params_;
    std::map<std::string, std::map<std::string, std::string>> added_;  // addPhrase's, as phrases_
};

// Marks a Text as translated: its text is the phrase `key` in the current language. A key
// that the tables lack gives an empty text; an empty key leaves the text as it is (labels
// whose text the game writes itself).
class LocalizedText : public Component {
public:
    std::string key;
    void onEnable() override;
    void refresh();
};

}  // namespace fl
