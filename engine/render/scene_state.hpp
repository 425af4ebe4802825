#pragma once
// A fingerprint of everything the renderer shows, so the window can tell that nothing has
// changed since the last picture and slow down to the idle rate.
#include <cstdint>

#include "engine/ui/layout.hpp"

namespace fl {

class World;

struct SceneSignature {
    std::uint64_t value = 0;
    friend bool operator==(const SceneSignature&, const SceneSignature&) = default;
};

SceneSignature signatureOf(const World& world, const SceneLayout& layout, const Object* held);

}  // namespace fl
