#pragma once

namespace fl {

// The drawn stand-in for a picture that is missing from the content.
enum class Placeholder { Token, Panel, Sky, Water, Ground, Hull, Cloud, Star, Hand };

}  // namespace fl
