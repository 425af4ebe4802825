#pragma once
#include "engine/core/component.hpp"
#include "engine/ui/ui_call.hpp"

namespace Korv {

// A button call back into the component that wires it, with no argument.
inline fl::UICall selfCall(fl::Component* c, const char* op) {
    fl::UICall call;
    call.target = fl::Ref<fl::Component>(c);
    call.call = op;
    return call;
}

}  // namespace Korv
