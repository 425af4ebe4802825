/*
 * Component that holds one music clip name and requests it on start.
 */
#pragma once
#include <string>

#include "engine/core/component.hpp"

class PlayMusic : public fl::Component {
public:
    std::string musicClip;
    void start() override;
};
