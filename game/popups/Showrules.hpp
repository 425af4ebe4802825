#pragma once
#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"

class levelmanager1;
class GameManager;

namespace fl {
class Text;
}

// The rules popup: shows the current level's rules text, and the crossings that earn three
// stars (those of the level's stored solution) before play begins.
class Showrules : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<Showrules>> instance;
    fl::Ref<fl::Text> rulesText;
    fl::Ref<fl::Text> targetText;

    void awake() override;
    void ShowRules();
    void closerules();

private:
    friend void flRegister_Showrules();
    // Found once when it is loaded.
    fl::Ref<levelmanager1> levels_;
    fl::Ref<GameManager> gameManager_;
};
