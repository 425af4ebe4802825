#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/color.hpp"
#include "engine/ui/placeholder.hpp"

namespace fl {

class Image : public Component {
public:
    std::string sprite;  // resources path of a picture
    Color color{};
    bool preserveAspect = true;
    Placeholder placeholder = Placeholder::Panel;
    // Off for a picture that lies over controls without covering them (the map's marker).
    bool raycastTarget = true;
};

}  // namespace fl
