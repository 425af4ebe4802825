// Script commands for the win, the stars and the hint's rewarded advertisement.
#include <string>
#include <vector>

#include "app/core/script.hpp"
#include "app/core/register.hpp"
#include "engine/core/world.hpp"
#include "game/ads/AdManager.hpp"
#include "game/flow/StarManager.hpp"

namespace fl {
namespace {

}  // namespace

void registerHintScriptCommands() {
    registerScriptCommand(
        "expect stars", "expect stars N", [](ScriptEnv&, const std::vector<std::string>& a) {
            needArgs(a, 1, "expect stars N");
            int want = scriptInt(a[0], "a number of stars");
            if (want < 0 || want > 3)
                throw ScriptError{"expected a number of stars from 0 to 3, got \"" + a[0] + "\""};
            if (!StarManager::instance) throw ScriptError{"the main scene has no star manager"};
            int got = StarManager::instance->shownStars();
            if (got != want) throw ScriptFailure{a[0] + " stars", std::to_string(got)};
        });
    registerScriptCommand("ad", "ad reward|close|fail",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              needArgs(a, 1, "ad reward|close|fail");
                              if (a[0] != "reward" && a[0] != "close" && a[0] != "fail")
                                  throw ScriptError{"expected `ad reward|close|fail`"};
                              if (!AdManager::Instance)
                                  throw ScriptError{"the main scene has no ad facade"};
                              if (!AdManager::Instance->rewardedShowing())
                                  throw ScriptError{"no rewarded advertisement is showing"};
                              Ref<AdManager> ads = AdManager::Instance;
                              std::string what = a[0];
                              // The player's answer to the advertisement is the input of one frame.
                              env.world().queueInput([ads, what] {
                                  if (!ads) return;
                                  if (what == "reward")
                                      ads->RewardCurrentAd();
                                  else if (what == "close")
                                      ads->CloseCurrentAd();
                                  else
                                      ads->FailCurrentAd();
                              });
                              env.frame();
                          });
}

}  // namespace fl
