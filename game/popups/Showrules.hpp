#pragma once
#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"

namespace fl {
class Text;
}

// The rules popup: shows the current level's rules text.
class Showrules : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<Showrules>> instance;
    fl::Ref<fl::Text> rulesText;

    void awake() override;
    void ShowRules();
    void closerules();
};
