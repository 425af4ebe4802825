// The tutorial hand points at the Row button without hiding its word, in either language (the
// Hindi word is longer).
#include "app/core/game_app.hpp"
#include "app/core/script.hpp"
#include "engine/ui/text.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

struct TutorialHand : GameOnScreen {
    Picture shot() { return Picture::of(renderer->render(app->world())); }
};

// Pixels that differ between two pictures of the same screen, as a mask.
std::vector<bool> changed(const Picture& a, const Picture& b) {
    // The mask has the size of the first picture. Pixels the second one lacks stay false and count
    // as unchanged.
    std::vector<bool> mask(a.px.size(), false);
    for (std::size_t i = 0; i < a.px.size() && i < b.px.size(); ++i) mask[i] = a.px[i] != b.px[i];
    return mask;
}

TEST_F(TutorialHand, PointsAtTheRowButtonBesideItsWord) {
    for (const char* language : {"English", "Hindi"}) {
        SCOPED_TRACE(language);
        // The first pass needs no clicks because the game is in English from the start. The Hindi
        // pass goes on in the same game, from the map where the first one ended.
        if (std::string(language) == "Hindi")
            play(
                "click SettingsButton\nclick LanguageButton\nclick HindiButton\n"
                "click LanguageCloseButton\nclick SettingsCloseButton\n");
        for (int level : {1, 2}) {
            SCOPED_TRACE("level " + std::to_string(level));
            // Boarding the boatman is what makes the Row button active, and the script checks that
            // before the hand is looked for.
            play("level " + std::to_string(level) +
                 "\nclick RulesCloseButton\nwait 0.6\ntap Boatman\nwait 1.5\nexpect active "
                 "RowButton on\n");
            Object* hand = app->world().find("Hand", false);
            Object* button = app->world().find("RowButton", false);
            Object* label = button ? button->find("Label") : nullptr;
            ASSERT_TRUE(hand && label);
            auto* text = label->getComponent<Text>();
            ASSERT_NE(text, nullptr);
            ASSERT_TRUE(hand->activeInHierarchy()) << "the hand shows the way to the button";

            // The word is blanked only while the hand is hidden. With the hand still drawn,
            // letters beneath it would not change between the pictures, and the overlap being
            // looked for would count as zero.
            Picture both = shot();
            hand->setActive(false);
            Picture noHand = shot();
            const std::string word = text->text;
            text->text = "";
            Picture noWord = shot();
            // Word and hand are put back because the next level is played in the same world.
            text->text = word;
            hand->setActive(true);

            std::vector<bool> handPixels = changed(both, noHand),
                              wordPixels = changed(noHand, noWord);
            long handCount = 0, wordCount = 0, overlap = 0;
            for (std::size_t i = 0; i < handPixels.size(); ++i) {
                handCount += handPixels[i];
                wordCount += wordPixels[i];
                overlap += handPixels[i] && wordPixels[i];
            }
            // These two minimums give the zero below its meaning: a hand or word that was not
            // drawn at all would overlap nothing either.
            EXPECT_GT(handCount, 1000) << "the hand is drawn";
            EXPECT_GT(wordCount, 500) << "the word is drawn";
            EXPECT_EQ(overlap, 0) << "the hand covers part of \"" << word << "\"";
            play("click BackButton\n");
        }
    }
}

}  // namespace
}  // namespace fl::test
