#include "game/popups/Showrules.hpp"

#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/ui.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"

void Showrules::awake() { instance = this; }

void Showrules::ShowRules() {
    if (GameManager::instance) GameManager::instance->SetState(GameStates::RuleState);
    fl::logLine("levelname == " + (levelmanager1::instance ? levelmanager1::instance->levelName : std::string{}));
}

void Showrules::closerules() {
    if (GameManager::instance) GameManager::instance->Ondisablecanvas("Rulespopup");
}

FL_REGISTER(Showrules, "", [](auto& t) {
    t.field("rulesText", &Showrules::rulesText);
    t.op("ShowRules", &Showrules::ShowRules);
    t.op("closerules", &Showrules::closerules);
});
