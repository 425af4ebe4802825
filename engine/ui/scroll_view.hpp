#pragma once
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace fl {

class ScrollView : public Component {
public:
    Ref<Object> content;
    bool vertical = true;
    float contentHeight = 1920;  // reference pixels
    float scroll = 0;            // offset of the content, pixels from the top
};

}  // namespace fl
