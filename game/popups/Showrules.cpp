/*
 * Fills the rules label from the translation tables and then switches the game to RuleState, so
 * the text is in place before the state changes. Closing only has GameManager disable the canvas
 * called "Rulespopup" and leaves the state alone.
 */
#include "game/popups/Showrules.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/ui.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"

void Showrules::awake() {
    instance(world()) = this;
}

void Showrules::ShowRules() {
    std::string levelName =
        levelmanager1::instance(world()) ? levelmanager1::instance(world())->levelName : std::string{};
    if (rulesText) {
        // No fallback: a level without a rules phrase shows no rules text.
        auto* lib = fl::Localization::current();
        // The level name itself is the translation key, with nothing added. Without a level
        // manager the key is empty.
        rulesText->text = lib ? lib->translate(levelName).value_or("") : std::string{};
    }
    if (GameManager::instance(world())) GameManager::instance(world())->SetState(GameStates::RuleState);
    fl::logLine("levelname == " + levelName);
}

void Showrules::closerules() {
    if (GameManager::instance(world())) GameManager::instance(world())->Ondisablecanvas("Rulespopup");
}

FL_REGISTER(Showrules, "", [](auto& t) {
    t.field("rulesText", &Showrules::rulesText);
    t.op("ShowRules", &Showrules::ShowRules);
    t.op("closerules", &Showrules::closerules);
});
