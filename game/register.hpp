#pragma once

namespace fl {

// The game's component types, enumerations and records. Call once from main before the first
// template loads; later calls do nothing.
void registerGameTypes();

}  // namespace fl
