#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/image.hpp"

// Marks a language button while its language is the current one: a tick beside the label and
// the button in its chosen colour, so the language popup shows which one the game speaks.
class languagemark : public fl::Component {
public:
    // Editor fields: the language the button picks (as the translation tables name it), the
    // tick, and the button's picture.
    std::string language;
    fl::Ref<fl::Object> mark;
    fl::Ref<fl::Image> face;
    // The picture's colours; the current one as the wardrobe's chosen item.
    fl::Color normalColor{1, 1, 1, 1};
    fl::Color currentColor{0.45f, 0.85f, 0.45f, 1};

    void onEnable() override;
    void onDisable() override;
    void Refresh();
};
