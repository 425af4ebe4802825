#pragma once
// The checker's look for the content a level uses: every picture, sound and phrase that a
// component declares (AssetUses) must be where the game would look for it, or the player meets
// a letter placeholder, silence, an English fallback or an empty panel.
#include <string>
#include <vector>

namespace fl {

class Object;
class World;

// One fault per missing picture, sound or phrase used under `root` (active or not), naming the
// object, the type that uses it and what is missing; each missing thing once per object.
void checkAssets(World& world, Object& root, std::vector<std::string>& faults);

}  // namespace fl
