#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/per_world.hpp"
#include "engine/tween/tween.hpp"

class GameCanvas;
class levelmanager1;
class UIManager;
class MobileAdManager;

namespace fl {
class Text;
class World;
}  // namespace fl

// Rates a won attempt with zero to three stars and shows them one after another.
class StarManager : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<StarManager>> instance;
    // Editor field: the star images; entries 0, 1 and 2 are used.
    std::vector<fl::Ref<fl::Object>> stars;
    // The win popup's line with the moves used and the fewest possible.
    fl::Ref<fl::Text> movesText;

    // The stored best rating of a level, 0 to 3; -1 when it was never won.
    static int bestStars(fl::World& world, int level);
    // The same for the stored setting `key` (a made level's progress key).
    static int bestStarsAt(fl::World& world, const std::string& key);

    void awake() override;
    void start() override;
    void Disableallstars();
    // Computes the thresholds from the current level's solution and shows the stars.
    void Star();
    // Rates the win just entered: the rating is kept at once, the stars show 0.1 s from now.
    void Rate();
    // The stars the move counter earns against the current thresholds.
    int earnedStars() const;

    float minimumMoves() const { return minimummoves; }
    float twoStarMoves() const { return movesrequiredfor2star; }
    float oneStarMoves() const { return movesrequiredfor3star; }
    // Stars visible right now.
    int shownStars() const;

private:
    void Starcalculator();
    void thresholds();
    fl::Routine StarRoutine();
    void showStar(std::size_t i);
    bool covered() const;
    void record();
    void writeMoves();

    float minimummoves = 0;
    float movesrequiredfor2star = 0;
    float movesrequiredfor3star = 0;
    std::vector<fl::Tween> starTweens;
    int routineId = -1;
    friend void flRegister_StarManager();
    // Found once when it is loaded.
    fl::Ref<GameCanvas> canvas_;
    fl::Ref<levelmanager1> levels_;
    fl::Ref<UIManager> ui_;
    fl::Ref<MobileAdManager> mobileAds_;
};
