/*
 * Merges JSON phrase tables and phrases added at run time into one map, phrase to language to
 * text, and answers lookups from it. At start the tables load before the language is picked,
 * because the pick asks which languages have texts. Lookups go through that map and the current
 * language name. A language switch saves the name, refreshes the labels and then raises the event.
 * Labels pull their text through the library registered for their world.
 */
#include "engine/data/resources.hpp"
#include "engine/services/localization.hpp"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/per_world.hpp"
#include "engine/core/world.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/settings.hpp"
#include "engine/ui/text.hpp"

FL_RECORD(fl::LocaleLanguage);

namespace fl {

namespace {
const PerWorld<Ref<Localization>> libraryIn;
}  // namespace

Localization* Localization::current(const World& world) {
    return libraryIn(world).get();
}

// The language comes from the first source that holds: the stored choice, the device, the default.
// A stored name with no texts in the tables falls through to the device. The default is taken
// without asking knows().
void Localization::awake() {
    libraryIn(world()) = this;
    loadTables();
    std::string stored = world().settings().getString("language", "");
    if (!stored.empty() && knows(stored))
        language_ = stored;
    else if (auto device = languageOfDevice(); !device.empty())
        language_ = device;
    else
        language_ = defaultLanguage;
}

// The first variable that is set and not empty decides, even if it matches nothing: with LANGUAGE
// "fr" and LANG "hi_IN" only "fr" is looked up.
std::string Localization::languageOfDevice(const std::string& locale) const {
    std::string setting = locale;
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!setting.empty()) break;
        if (const char* v = std::getenv(var); v && *v) setting = v;
    }
    // "hi_IN.UTF-8", "hi-IN", "hi:en": the first language code, in lower case.
    std::string code;
    for (char c : setting) {
        if (c == '_' || c == '-' || c == '.' || c == ':' || c == '@') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The code is lower case by now and compared exactly, so an entry must be written "hi", not
    // "HI". Entries whose language has no texts are skipped.
    for (auto& d : deviceLanguages)
        if (!code.empty() && d.locale == code && knows(d.language)) return d.language;
    return "";
}

void Localization::loadTables() {
    // Starting from nothing makes a phrase dropped from the tables disappear on a reload.
    phrases_.clear();
    for (auto& path : tables) {
        Json j;
        try {
            j = Json::parse(world().resources().readText(path, ".json"));
        } catch (const std::exception& e) {
            // A broken table costs its texts, not the game.
            logLine("localization: cannot read " + path + ": " + e.what());
            continue;
        }
        if (!j.is_object() || !j.contains("phrases") || !j["phrases"].is_object()) {
            logLine("localization: " + path + ": expected {\"phrases\": {...}}");
            continue;
        }
        for (auto it = j["phrases"].begin(); it != j["phrases"].end(); ++it) {
            if (!it.value().is_object()) {
                logLine("localization: " + path + ": phrase " + it.key() +
                        " is not an object of texts");
                continue;
            }
            // Texts merge language by language: if an earlier table gives "ui/next" in English and
            // Hindi and a later one only in English, the English text is replaced and the Hindi
            // one stays.
            auto& texts = phrases_[it.key()];
            for (auto t = it.value().begin(); t != it.value().end(); ++t)
                if (t.key() != "note" && t.value().is_string())
                    texts[t.key()] = t.value().get<std::string>();
        }
    }
    // Laid on last, since the clear above dropped the added phrases too and they must win over the
    // tables.
    for (auto& [phrase, texts] : added_)
        for (auto& [lang, text] : texts) phrases_[phrase][lang] = text;
}

// Written twice: phrases_ makes the text readable at once, added_ lets it survive the next
// loadTables().
void Localization::addPhrase(const std::string& phrase, const std::string& language, const std::string& text) {
    added_[phrase][language] = text;
    phrases_[phrase][language] = text;
}

bool Localization::knows(const std::string& name) const {
    for (auto& [phrase, texts] : phrases_)
        if (texts.count(name)) return true;
    return false;
}

std::vector<std::string> Localization::languages() const {
    // The set drops repeats and gives the names in sorted order.
    std::set<std::string> names;
    for (auto& [phrase, texts] : phrases_)
        for (auto& [lang, text] : texts) names.insert(lang);
    return {names.begin(), names.end()};
}

void Localization::setLanguage(const std::string& name) {
    language_ = name;
    world().settings().setString("language", name);
    // Hidden labels too: they must read right the moment they are shown.
    std::vector<Ref<LocalizedText>> labels;
    // Labels are gathered first, so no refresh runs during the walk over the objects; the check
    // below skips a Ref that has become empty meanwhile.
    world().forEachObject([&](Object& o) {
        for (auto* l : o.getComponents<LocalizedText>()) labels.emplace_back(l);
    });
    for (auto& l : labels)
        if (l) l->refresh();
    OnLanguageChanged.in(world()).raise();
}

bool Localization::has(const std::string& phrase, const std::string& lang) const {
    auto it = phrases_.find(phrase);
    return it != phrases_.end() && it->second.count(lang) != 0;
}

std::optional<std::string> Localization::text(const std::string& phrase,
                                              const std::string& lang) const {
    auto it = phrases_.find(phrase);
    if (it == phrases_.end()) return std::nullopt;
    auto t = it->second.find(lang);
    if (t == it->second.end()) return std::nullopt;
    return t->second;
}

std::optional<std::string> Localization::translate(const std::string& phrase) const {
    return text(phrase, language_);
}

// The fallback stands in only for a missing phrase; a text that exists but is empty is returned
// empty.
std::string Localization::translate(const std::string& phrase, const std::string& fallback,
                                    bool replace) const {
    auto t = translate(phrase);
    std::string text = t ? *t : fallback;
    return replace ? replaceTokens(text) : text;
}

std::string Localization::format(const std::string& phrase,
                                 const std::vector<std::pair<std::string, std::string>>& values) const {
    std::string text = translate(phrase).value_or("");
    for (auto& [name, value] : values) {
        std::string token = "{" + name + "}";
        // The search resumes after the inserted value, so a value that contains its own token is
        // not replaced endlessly.
        for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return replaceTokens(text);
}

void Localization::setParameter(const std::string& name, const std::string& value) {
    params_[name] = value;
}

// {name}: a parameter set by the game, else the phrase of that name; anything else stays as
// written. Replacements are not scanned again, so a phrase cannot expand itself forever.
std::string Localization::replaceTokens(const std::string& text) const {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find('{', i);
        if (open == std::string::npos) break;
        std::size_t close = text.find('}', open + 1);
        // An opening brace with no closing one ends the scan, and the rest is copied as written
        // below.
        if (close == std::string::npos) break;
        out.append(text, i, open - i);
        std::string name = text.substr(open + 1, close - open - 1);
        // Parameters are asked first, so one hides a phrase of the same name.
        if (auto p = params_.find(name); p != params_.end()) {
            out += p->second;
        } else if (auto phrase = translate(name)) {
            out += *phrase;
        } else {
            out.append(text, open, close - open + 1);
        }
        i = close + 1;
    }
    out.append(text, i, std::string::npos);
    return out;
}

void LocalizedText::onEnable() {
    refresh();
}

void LocalizedText::refresh() {
    if (key.empty()) return;
    auto* lib = Localization::current(world());
    auto* text = getComponent<Text>();
    // Without a library in this world, or a Text beside this component, the label stays as it is.
    if (!lib || !text) return;
    text->text = lib->translate(key, "", true);
}

FL_REGISTER_DATA(LocaleLanguage) {
    registerRecord<LocaleLanguage>("LocaleLanguage", [](auto& r) {
        r.field("locale", &LocaleLanguage::locale);
        r.field("language", &LocaleLanguage::language);
    });
}
FL_REGISTER(Localization, "", [](auto& t) {
    t.field("tables", &Localization::tables);
    t.field("defaultLanguage", &Localization::defaultLanguage);
    t.field("deviceLanguages", &Localization::deviceLanguages);
});
FL_REGISTER(LocalizedText, "", [](auto& t) {
    t.field("key", &LocalizedText::key);
    // Reports the phrase this label shows as an asset in use; an empty key shows none.
    t.usesAssets([](const LocalizedText& c, AssetUses& u) {
        if (!c.key.empty()) u.phrase(c.key);
    });
});

}  // namespace fl
