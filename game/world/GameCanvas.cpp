/*
 * Holds the move count, which setmove raises by one, and copies it into the text each frame.
 */
#include "game/world/GameCanvas.hpp"

#include "engine/data/registry.hpp"
#include "engine/ui/text.hpp"

void GameCanvas::awake() { instance(world()) = this; }

void GameCanvas::update() {
    if (Moves) Moves->text = std::to_string(moves);
}

// Rests once the text matches: with moves at 12 and "11" showing, update is still due.
bool GameCanvas::resting() const { return !Moves || Moves->text == std::to_string(moves); }

void GameCanvas::setmove() { moves += 1; }

FL_REGISTER(GameCanvas, "", [](auto& t) {
    t.field("Moves", &GameCanvas::Moves);
    t.op("setmove", &GameCanvas::setmove);
    t.restsWhen(&GameCanvas::resting);
});
