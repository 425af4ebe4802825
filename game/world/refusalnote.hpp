#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace fl {
class Text;
}

// A short note above the boat when it will not cross, saying why ("Too heavy: 150 / 100 kg",
// "Nobody aboard can row"), so that a refused row does not look like a broken button.
class refusalnote : public fl::Component {
public:
    // Editor fields: the note (hidden until needed), its label, how long it stays, the load
    // limit of the weight levels.
    fl::Ref<fl::Object> note;
    fl::Ref<fl::Text> label;
    float seconds = 2.0f;
    int limit = 100;

    void start() override;
    void onDestroy() override;
    void Hidenote();

private:
    void OnRefused(const std::string& key, int load, fl::Vec3 boatAt);
    void OnRowerAboard();
    bool subscribed = false;
    std::string shownKey;
};
