#pragma once
#include "engine/core/component.hpp"

// Moves the clash cloud to itself when something bumps into it.
class cloudscript : public fl::Component {
public:
    fl::Ref<fl::Object> cloud;
    void onCollisionEnter2D(fl::Object& other) override;
};
