// The house ads are the game's: their offers, pictures and the words of the ad screens come
// from the main scene and the translation tables, follow the player's language, and the
// network chooses among as many offers as the game has.
#include <gtest/gtest.h>

#include <set>

#include "engine/services/ads.hpp"
#include "engine/services/localization.hpp"
#include "game/language/LocalizationManager.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

// The ad settings are each game's own, so nothing is left to clear between tests.
struct HouseAdsOfTheGame : GameFixture {};

TEST_F(HouseAdsOfTheGame, TheWordsAndOffersFollowThePlayersLanguage) {
    frames(1);
    const HouseAds& book = houseAds(world());
    ASSERT_EQ(book.ads.size(), 4u);
    auto* lib = Localization::current(world());
    ASSERT_NE(lib, nullptr);
    struct Case {
        const char* language;
        const char* rewardEarned;
        const char* rewardIn;
    };
    for (Case c : {Case{"Hindi", "इनाम मिला: एक संकेत", "इनाम {seconds} सेकंड में"},
                   Case{"English", "Reward earned: one hint", "Reward in {seconds} s"}}) {
        SCOPED_TRACE(c.language);
        int before = book.revision;
        LocalizationManager::instance(world())->setlanguage(c.language);
        frames(1);
        EXPECT_GT(book.revision, before) << "a screen showing an ad paints it again";
        EXPECT_EQ(book.words.rewardEarned, c.rewardEarned);
        EXPECT_EQ(book.words.rewardIn, c.rewardIn) << "the countdown is the network's to fill in";
        EXPECT_EQ(book.words.action, *lib->text("ads/action", c.language));
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i + 1);
            EXPECT_EQ(book.ads[static_cast<std::size_t>(i)].title,
                      *lib->text("ads/house" + n + "_title", c.language));
            EXPECT_EQ(book.ads[static_cast<std::size_t>(i)].line,
                      *lib->text("ads/house" + n + "_line", c.language));
            EXPECT_FALSE(book.ads[static_cast<std::size_t>(i)].picture.empty());
        }
    }
    int settled = book.revision;
    frames(5);
    EXPECT_EQ(book.revision, settled) << "nothing handed over again while the language holds";
}

TEST_F(HouseAdsOfTheGame, TheNetworkChoosesAmongTheGamesOffers) {
    std::string err;
    ASSERT_TRUE(changeAdNetworkSettings(world(), "latency=0", err)) << err;
    frames(1);
    // The offer each of `n` loads came back with, by its response ("house ad 3 for ...").
    auto offersShown = [&](int n) {
        std::set<std::string> shown;
        for (int i = 0; i < n; ++i) {
            std::shared_ptr<InterstitialAd> got;
            InterstitialAd::load(
                world(), "test/unit", AdRequest{},
                [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { got = ad; });
            frames(2);
            if (got && got->responseDescription())
                shown.insert(got->responseDescription()->substr(0, 10));
        }
        return shown;
    };
    EXPECT_EQ(offersShown(40),
              (std::set<std::string>{"house ad 1", "house ad 2", "house ad 3", "house ad 4"}));
    // Fewer offers: the choice narrows with them.
    setHouseAds(world(), {houseAds(world()).ads.front()}, houseAds(world()).words);
    EXPECT_EQ(offersShown(10), (std::set<std::string>{"house ad 1"}));
}

}  // namespace
}  // namespace fl::test
