#pragma once

namespace fl {

// The engine's component types (UI, collider, audio source, localization). Call once from
// main before the first template loads; later calls do nothing.
void registerEngineTypes();

}  // namespace fl
