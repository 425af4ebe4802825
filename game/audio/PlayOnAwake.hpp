/*
 * Component that holds one clip name and plays it when enabled.
 */
#pragma once
#include <string>

#include "engine/core/component.hpp"

class PlayOnAwake : public fl::Component {
public:
    std::string audioClip;
    void onEnable() override;
};
