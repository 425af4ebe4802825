#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/per_world.hpp"

namespace fl {
class ScrollView;
}
class DataLevels;
class UIManager;
class boatmovement;
class chapterbanner;
class levelpicker;
class markerside;

// The level map, built from the level list when the map wakes: one button per level up the
// river, chapter by chapter, each chapter under a sign with its title and its stars; the
// river's picture repeated (its top row runs on from its bottom row) as far as the list goes.
// The buttons it builds are the ones the button refresh, the marker and its picture work with.
class levelmap : public fl::Component {
public:
    static inline fl::PerWorld<fl::Ref<levelmap>> instance;

    // Editor fields: the list, the scroll view and its content, and the components that are
    // given the buttons built.
    fl::Ref<DataLevels> levelData;
    fl::Ref<fl::ScrollView> scrollRect;
    fl::Ref<fl::Object> content;
    // The content's first child, under everything else: the river's pictures go there.
    fl::Ref<fl::Object> backdrop;
    fl::Ref<levelpicker> picker;
    fl::Ref<UIManager> uiManager;
    fl::Ref<boatmovement> marker;
    fl::Ref<markerside> markerSide;
    // The card shown after the last level: it goes above the last button.
    fl::Ref<fl::Object> allLevelsComplete;
    std::string buttonTemplate = "ui/levelbutton";
    std::string bannerTemplate = "ui/chapterbanner";
    // The river's pictures, taking turns up the map, one screen wide and `tileHeight` high;
    // each one's river runs on from the top of the one below.
    std::vector<std::string> backdrops;
    float tileHeight = 2900;
    // The middle of the river over one picture, bottom to top, from the picture's centre, the
    // same in each picture (tools/art/gen_svg.py writes it into art/layout.json as map_river).
    std::vector<fl::Vec2> river;
    // Along the river from one button to the next.
    float spacing = 176;
    // How much higher a chapter's first button stands than the last one of the chapter before,
    // at least: its sign goes between them.
    float chapterRise = 340;
    // The first button's height above the bottom of the map (the first sign goes below it),
    // and the room above the last one for the completion card (the top bar and its row of
    // buttons stand above the scroll view, not over it).
    float bottom = 330;
    float top = 480;

    void awake() override;
    // Every chapter sign's stars again (after a win).
    void ShowChapterStars();

    const std::vector<fl::Ref<fl::Object>>& buttons() const { return buttons_; }
    const std::vector<fl::Ref<chapterbanner>>& banners() const { return banners_; }
    float height() const { return height_; }

private:
    void build();

    std::vector<fl::Ref<fl::Object>> buttons_;
    std::vector<fl::Ref<chapterbanner>> banners_;
    float height_ = 0;
};
