#pragma once
#include "engine/core/per_world.hpp"
#include "engine/core/component.hpp"

namespace fl {
class Text;
}

// The in-level heads-up display with the move counter.
class GameCanvas : public fl::Component {
public:
    fl::Ref<fl::Text> Moves;
    int moves = 0;
    static inline fl::PerWorld<fl::Ref<GameCanvas>> instance;

    void awake() override;
    void update() override;
    bool resting() const;
    void setmove();
};
