#include "game/popups/Showrules.hpp"

#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/hints/levelhint.hpp"

void Showrules::awake() {
    instance(world()) = this;
}

void Showrules::ShowRules() {
    std::string levelName = levels_->levelName;
    if (rulesText) {
        // No fallback: a level without a rules phrase shows no rules text.
        auto* lib = fl::Localization::current(world());
        rulesText->text = lib ? lib->translate(levelName).value_or("") : std::string{};
    }
    if (targetText) {
        // Three stars for no more crossings than the stored solution rows (the rating's rule);
        // counted from its steps, as the level has not started yet.
        int target = 0;
        if (levels_->thisLevel)
            if (auto* hint = levels_->thisLevel->getComponentInChildren<levelhint>())
                for (auto& s : hint->steps) target += s.type == StepType::BoatMovement ? 1 : 0;
        auto* lib = fl::Localization::current(world());
        // One crossing reads in the singular.
        const char* key = target == 1 ? "ui/rules_target_one" : "ui/rules_target";
        targetText->text =
            target > 0 && lib ? lib->format(key, {{"moves", std::to_string(target)}}) : std::string{};
    }
    gameManager_->SetState(GameStates::RuleState);
    logLine("levelname == " + levelName);
}

void Showrules::closerules() {
    gameManager_->Ondisablecanvas("Rulespopup");
}

FL_REGISTER(Showrules, "", [](auto& t) {
    t.needs(&Showrules::levels_);
    t.needs(&Showrules::gameManager_);
    t.field("rulesText", &Showrules::rulesText);
    t.field("targetText", &Showrules::targetText);
    t.op("ShowRules", &Showrules::ShowRules);
    t.op("closerules", &Showrules::closerules);
});
