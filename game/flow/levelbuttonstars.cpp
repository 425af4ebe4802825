/*
 * Turns a best rating into a map button's look by swapping sprites and showing or hiding the star
 * row; a button without a completed sprite keeps its open one.
 */
#include "game/flow/levelbuttonstars.hpp"

#include "engine/data/registry.hpp"
#include "engine/ui/image.hpp"

void levelbuttonstars::Show(int best) {
    bool done = best >= 0;
    if (starRow) starRow->setActive(done);
    if (face) face->sprite = done && !doneSprite.empty() ? doneSprite : openSprite;
    // A rating of 2 fills images 0 and 1 and empties image 2; -1 empties them all.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->sprite = static_cast<int>(i) < best ? starSprite : emptySprite;
}

FL_REGISTER(levelbuttonstars, "", [](auto& t) {
    t.field("stars", &levelbuttonstars::stars);
    t.field("starRow", &levelbuttonstars::starRow);
    t.field("face", &levelbuttonstars::face);
    t.field("openSprite", &levelbuttonstars::openSprite);
    t.field("doneSprite", &levelbuttonstars::doneSprite);
    t.field("starSprite", &levelbuttonstars::starSprite);
    t.field("emptySprite", &levelbuttonstars::emptySprite);
    t.op("Show", &levelbuttonstars::Show);
});
