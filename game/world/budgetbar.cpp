/*
 * Shows the budget pill while the level on screen has a time or move rule, and hides it otherwise.
 * update() and resting() both get their text from budgetText(), which looks up the rules and has
 * line() format the phrase. Both steps keep their last result in mutable members, because these
 * const methods run so often.
 */
#include "game/world/budgetbar.hpp"

#include "engine/data/registry.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/text.hpp"
#include "game/flow/levelmanager1.hpp"
#include "game/rules/Timetakenwincondition.hpp"
#include "game/rules/leastmovesGameOver.hpp"
#include "game/world/GameCanvas.hpp"

std::string budgetbar::line(const std::string& key, int used, int limit) const {
    auto* lib = fl::Localization::current(world());
    if (!lib) return {};
    // Asked every frame, also by the resting check: formatted again only when what the line
    // says changes (its phrase, the numbers, the language).
    Line now{lib, lib->language(), key, used, limit, {}};
    // last_ starts with a null lib, so the first call that finds a library formats. When used goes
    // from 3 to 4 the text is built once, and further calls with 4 return the stored one.
    if (!(now.lib == last_.lib && now.language == last_.language && now.key == last_.key && now.used == last_.used &&
          now.limit == last_.limit)) {
        now.text = lib->format(key, {{"used", std::to_string(used)}, {"limit", std::to_string(limit)}});
        last_ = std::move(now);
    }
    return last_.text;
}

void budgetbar::findRules(fl::Object* level) const {
    // A null level does not return early, so the rules of a level that is gone are cleared.
    if (level == rulesOf_.get() && level) return;
    rulesOf_ = fl::Ref<fl::Object>(level);
    timeRule_ = fl::Ref<fl::Component>(level ? level->getComponentInChildren<Timetakenwincondition>() : nullptr);
    moveRule_ = fl::Ref<fl::Component>(level ? level->getComponentInChildren<leastmovesGameOver>() : nullptr);
}

std::string budgetbar::budgetText() const {
    fl::Object* level = levels_->thisLevel.get();
    findRules(level);
    std::string text;
    if (level) {
        // The time rule wins if a level has both. The static casts rely on findRules having filled
        // each reference from a lookup of that same type.
        if (auto* t = static_cast<Timetakenwincondition*>(timeRule_.get()))
            text = line("ui/budget_time", t->timetaken, t->giventime);
        else if (auto* m = static_cast<leastmovesGameOver*>(moveRule_.get()))
            text = line("ui/budget_moves", canvas_->moves, m->Minimummovesallowed);
    }
    return text;
}

void budgetbar::update() {
    if (!pill || !label) return;
    std::string text = budgetText();
    if (pill->activeSelf() != !text.empty()) pill->setActive(!text.empty());
    if (!text.empty() && label->text != text) label->text = text;
}

// Must mirror update(): true when update() would change nothing. The label is not compared while
// the text is empty, since update() leaves it alone then.
bool budgetbar::resting() const {
    if (!pill || !label) return true;
    std::string text = budgetText();
    return pill->activeSelf() == !text.empty() && (text.empty() || label->text == text);
}

FL_REGISTER(budgetbar, "", [](auto& t) {
    t.needs(&budgetbar::levels_);
    t.needs(&budgetbar::canvas_);
    t.field("pill", &budgetbar::pill);
    t.field("label", &budgetbar::label);
    t.restsWhen(&budgetbar::resting);
});
