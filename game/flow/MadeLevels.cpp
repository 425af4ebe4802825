/*
 * Keeps the levels made during this run and starts them through levelmanager1. add() defines the
 * level as a resource, adds its phrases to the language tables and records its optimum; that
 * record is what has(), optimum() and play() go by. A level must therefore be added in the same
 * world before it can be played.
 */
#include "game/flow/MadeLevels.hpp"

#include <map>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/per_world.hpp"
#include "engine/core/world.hpp"
#include "engine/services/localization.hpp"
#include "engine/data/resources.hpp"
#include "game/flow/StarManager.hpp"
#include "game/flow/levelmanager1.hpp"

namespace MadeLevels {
namespace {
// name -> optimum, for this run of this world.
fl::PerWorld<std::map<std::string, int>> registered;
}  // namespace

void add(fl::World& world, const std::string& name, const fl::MadeLevel& made,
         const std::string& titleEnglish, const std::string& titleHindi) {
    // The rules popup reads the phrase named after the level: a level made under another name
    // would show no rules and reasons of another level.
    if (name.empty() || !made.phrases.contains(name))
        throw std::invalid_argument("made level \"" + name + "\": made under another name");
    // Comes before the phrases and the record, so if it throws, a new name stays unknown to has().
    world.resources().define(name, made.level.dump());
    // Without a localization the texts are skipped, but the level is still registered.
    if (auto* lib = fl::Localization::current(world)) {
        for (auto& [key, texts] : made.phrases.items()) {
            if (!texts.is_object()) continue;
            for (auto& [language, text] : texts.items())
                if (text.is_string()) lib->addPhrase(key, language, text.get<std::string>());
        }
        if (!titleEnglish.empty()) lib->addPhrase(name + "/title", "English", titleEnglish);
        if (!titleHindi.empty()) lib->addPhrase(name + "/title", "Hindi", titleHindi);
    }
    // Assignment rather than insert, so adding a name again replaces its optimum.
    registered(world)[name] = made.optimum;
}

bool has(fl::World& world, const std::string& name) {
    return registered(world).count(name) != 0;
}

int optimum(fl::World& world, const std::string& name) {
    auto it = registered(world).find(name);
    return it == registered(world).end() ? 0 : it->second;
}

bool play(fl::World& world, Play p) {
    auto* lm = levelmanager1::instance(world).get();
    if (!lm) return false;
    levelmanager1::MadeStart start;
    start.name = p.name;
    // For "made/editor/draft" an empty titleKey becomes "made/editor/draft/title", the key under
    // which add() stores the titles.
    start.titleKey = p.titleKey.empty() ? p.name + "/title" : p.titleKey;
    start.progressKey = p.progressKey;
    // Only the callback is moved out of p; its name is still needed for the check and the log line
    // below.
    start.back = std::move(p.back);
    if (!has(world, p.name)) {
        world.log().write("no made level " + p.name);
        return false;
    }
    return lm->LoadMade(std::move(start));
}

int bestStars(fl::World& world, const std::string& progressKey) {
    return StarManager::bestStarsAt(world, progressKey);
}

}  // namespace MadeLevels
