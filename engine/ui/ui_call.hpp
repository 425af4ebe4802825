#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/op_arg.hpp"

namespace fl {

// One call bound to a button or toggle in data: an operation of a component, by name.
struct UICall {
    Ref<Component> target;
    std::string call;
    OpArg arg;
    void invoke() const;
};

}  // namespace fl
