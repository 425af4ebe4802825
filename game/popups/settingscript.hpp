#pragma once
#include <string>

#include "engine/core/component.hpp"

class SoundManager;
class GameManager;

namespace fl {
class Image;
}

// The settings popup: opens from the level map and returns to it; its music and sound icons
// always show the sound player's mute switches.
class settingscript : public fl::Component {
public:
    fl::Ref<fl::Image> image;       // music icon
    fl::Ref<fl::Image> Soundimage;  // sound-effect icon
    std::string musicon;
    std::string musicoff;
    std::string soundon;
    std::string soundoff;
    // Editor field: the part of the level map hidden while the popup is open.
    fl::Ref<fl::Object> levels;

    void start() override;
    void update() override;
    bool resting() const;

    void Onsettingclick();
    void Onsettingclose();

private:
    friend void flRegister_settingscript();
    // Found once when it is loaded.
    fl::Ref<SoundManager> sound_;
    fl::Ref<GameManager> gameManager_;
};
