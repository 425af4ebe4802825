#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"

namespace fl {
class Image;
}

// A level-map button's look after a win: the best stars earned under the number, and the
// button in its completed colour.
class levelbuttonstars : public fl::Component {
public:
    // Editor fields: the three small star images, the button's picture and its looks.
    std::vector<fl::Ref<fl::Image>> stars;
    fl::Ref<fl::Object> starRow;
    fl::Ref<fl::Image> face;
    std::string openSprite;
    std::string doneSprite;
    std::string starSprite;
    std::string emptySprite;

    // best: the best stars earned, 0 to 3; -1 for a level never won.
    void Show(int best);
};
