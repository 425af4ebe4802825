#pragma once
#include <vector>

#include "engine/core/component.hpp"

// Rates a won attempt with zero to three stars and shows them one after another.
class StarManager : public fl::Component {
public:
    static inline fl::Ref<StarManager> instance;
    std::vector<fl::Ref<fl::Object>> stars;

    void awake() override;
    void start() override;
    void Disableallstars();
    void Star();
};
