#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

class SoundManager;
class GameManager;

class levelhint;

// The default win condition of a level: everybody of G1 has reached bank 2.
class win : public fl::Component {
public:
    // Editor field: the object whose children, at start, are the characters that must cross.
    fl::Ref<fl::Object> G1;

    void start() override;
    void onDisable() override;
    void onDestroy() override;

    bool gameWonLastCheck() const { return Gamewin; }
    const std::vector<fl::Ref<fl::Object>>& characters() const { return charachters; }

private:
    void Gamewon();
    void Movecharachterstoshore();
    void aftergamewin();
    void unsubscribe();

    fl::Ref<::levelhint> levelhint;
    bool Gamewin = false;
    std::vector<fl::Ref<fl::Object>> charachters;
    bool subscribed = false;
    friend void flRegister_win();
    // Found once when it is loaded.
    fl::Ref<SoundManager> sound_;
    fl::Ref<GameManager> gameManager_;
};
