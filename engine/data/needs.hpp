#pragma once
#include <functional>
#include <string>
#include <typeindex>

namespace fl {

class Component;
class World;

// The managers components work through (TypeBuilder::needs), found in the scene.
namespace needs {

// The first component of `manager`'s registered type, or of one derived from it, in scene
// order, hidden objects included (a manager may sit on a closed popup), passing over objects
// about to be destroyed. Null when the scene has none or the type is not registered.
Component* find(const World& world, std::type_index manager);
// The registered name of a manager type, for messages.
std::string nameOf(std::type_index manager);
// Fills every need of `c` (its type's and its bases') with what `lookup` finds (by default a
// search of the scene); the managers missing are named in one error line of its log.
void bind(Component& c, const std::function<Component*(std::type_index)>& lookup);
void bind(const World& world, Component& c);

}  // namespace needs
}  // namespace fl
