#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace fl {

// The translation library: phrases by name, one text per language, loaded from the tables
// in content/i18n. The current language persists in the stored settings ("language").
class Localization : public Component {
public:
    // Resources paths of the tables, e.g. "i18n/ui", "i18n/levels".
    std::vector<std::string> tables;
    std::string defaultLanguage = "English";

    static Localization* current();

    void awake() override;

    const std::string& language() const { return language_; }
    // Switches and re-translates every translated label (LocalizedText) in the scene.
    void setLanguage(const std::string& name);
    std::vector<std::string> languages() const;

    // The phrase in the current language; nullopt when the table has no such phrase.
    std::optional<std::string> translate(const std::string& phrase) const;
    // With a fallback text, and with {token} replacement (parameters, then other phrases).
    std::string translate(const std::string& phrase, const std::string& fallback, bool replaceTokens) const;
    bool has(const std::string& phrase, const std::string& language) const;
    void setParameter(const std::string& name, const std::string& value);

    // Raised after every language change, after the labels were re-translated.
    static inline Event<> OnLanguageChanged;

private:
    std::string language_;
    std::map<std::string, std::map<std::string, std::string>> phrases_;  // phrase -> language -> text
    std::map<std::string, std::string> params_;
};

// Marks a Text as translated: its text is the phrase `key` in the current language.
class LocalizedText : public Component {
public:
    std::string key;
    void onEnable() override;
    void refresh();
};

}  // namespace fl
