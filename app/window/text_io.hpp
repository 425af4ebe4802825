#pragma once

namespace fl {

class World;

// Gives the game the window's clipboard and, in a browser, the page's: its clipboard, its
// prompt for a whole line (a phone's page has no keys of ours) and a "#p=CODE" address.
void connectTextInput(World& world);

}  // namespace fl
