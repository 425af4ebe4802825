#pragma once
#include <string>

#include "engine/core/component.hpp"

class levelmanager1;
class GameCanvas;

namespace fl {
class Localization;
class Text;
}

// Under the top bar, on levels with a budget: the time used and allowed (time levels), or
// the moves made and allowed (move-limit levels).
class budgetbar : public fl::Component {
public:
    // Editor fields: the pill shown on budget levels and its label.
    fl::Ref<fl::Object> pill;
    fl::Ref<fl::Text> label;

    void update() override;
    bool resting() const;

private:
    std::string line(const std::string& key, int used, int limit) const;
    std::string budgetText() const;
    // The budget rules of the level on screen, looked up once per level: the bar asks every frame.
    void findRules(fl::Object* level) const;
    mutable fl::Ref<fl::Object> rulesOf_;
    mutable fl::Ref<fl::Component> timeRule_, moveRule_;
    struct Line {
        const fl::Localization* lib = nullptr;
        std::string language, key;
        int used = 0, limit = 0;
        std::string text;
    };
    mutable Line last_;
    friend void flRegister_budgetbar();
    // Found once when it is loaded.
    fl::Ref<levelmanager1> levels_;
    fl::Ref<GameCanvas> canvas_;
};
