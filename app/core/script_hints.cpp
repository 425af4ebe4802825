// Script commands for the win, the stars and the hint's rewarded advertisement.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/core/script.hpp"
#include "app/core/register.hpp"
#include "engine/core/world.hpp"
#include "engine/services/ads.hpp"
#include "game/ads/MobileAdManager.hpp"
#include "game/flow/StarManager.hpp"

namespace fl {
void registerHintScriptCommands() {
    registerScriptCommand(
        "expect stars", "expect stars N", [](ScriptEnv& env, const std::vector<std::string>& a) {
            int want = scriptInt(a[0], "a number of stars");
            if (want < 0 || want > 3)
                throw ScriptError{"expected a number of stars from 0 to 3, got \"" + a[0] + "\""};
            if (!StarManager::instance(env.world())) throw ScriptError{"the main scene has no star manager"};
            int got = StarManager::instance(env.world())->shownStars();
            if (got != want) throw ScriptFailure{a[0] + " stars", std::to_string(got)};
        });
    // The player's answer to the full-screen advertisement showing: the input of one frame.
    for (std::string what : {"reward", "close", "fail"}) {
        registerScriptCommand("ad " + what, "ad " + what, [what](ScriptEnv& env, const std::vector<std::string>&) {
            // A hint press whose ad is still loading: the player waits for it to open.
            for (int waited = 0; waited < 600 && adNetwork(env.world()).screen().fullScreen == AdScreen::FullScreen::None &&
                                 MobileAdManager::Instance(env.world()) && MobileAdManager::Instance(env.world())->rewardedLoading();
                 ++waited)
                env.frame();
            AdScreen screen = adNetwork(env.world()).screen();
            if (screen.fullScreen == AdScreen::FullScreen::None)
                throw ScriptError{"no full-screen advertisement is showing"};
            if (what == "reward" && screen.fullScreen != AdScreen::FullScreen::Rewarded)
                throw ScriptError{"the advertisement showing is an interstitial: it has no reward (use `ad close`)"};
            env.world().queueInput([what, &world = env.world()] {
                auto& network = adNetwork(world);
                if (what == "reward")
                    network.watchToEnd();
                else if (what == "close")
                    network.close(true);
                else
                    network.failShowing();
            });
            env.frame();
        });
    }
    // The local ad network's settings, as --ads takes them: the network's own ones stay over a
    // restart, the failures asked for are of the network running now.
    for (std::string setting : {"fill SHARE", "latency SECONDS", "seed N", "fail-loads N", "fail-opens N"}) {
        std::string what = setting.substr(0, setting.find(' '));
        bool staysOverRestart = !what.starts_with("fail-");
        registerScriptCommand("ad " + what, "ad " + setting,
                              [what, staysOverRestart](ScriptEnv& env, const std::vector<std::string>& a) {
                                  std::string error;
                                  if (staysOverRestart) {
                                      if (!changeAdNetworkSettings(env.world(), what + "=" + a[0], error)) throw ScriptError{error};
                                      return;
                                  }
                                  AdNetworkSettings s = adNetwork(env.world()).settings();
                                  if (!parseAdNetworkSettings(what + "=" + a[0], s, error)) throw ScriptError{error};
                                  adNetwork(env.world()).setSettings(s);
                              });
    }
    registerScriptCommand("expect ad", "expect ad none|interstitial|rewarded|banner|nobanner",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              AdScreen screen = adNetwork(env.world()).screen();
                              auto fullScreen = [&] {
                                  switch (screen.fullScreen) {
                                      case AdScreen::FullScreen::Interstitial: return std::string("interstitial");
                                      case AdScreen::FullScreen::Rewarded: return std::string("rewarded");
                                      default: return std::string("none");
                                  }
                              };
                              if (a[0] == "banner" || a[0] == "nobanner") {
                                  bool want = a[0] == "banner";
                                  if (screen.bannerVisible != want)
                                      throw ScriptFailure{want ? "a banner on screen" : "no banner on screen",
                                                          screen.bannerVisible ? "a banner" : "no banner"};
                              } else if (a[0] == "none" || a[0] == "interstitial" || a[0] == "rewarded") {
                                  if (fullScreen() != a[0])
                                      throw ScriptFailure{"full-screen advertisement " + a[0], fullScreen()};
                              } else {
                                  throw ScriptError{"expected none, interstitial, rewarded, banner or nobanner, got \"" +
                                                    a[0] + "\""};
                              }
                          });
    registerScriptCommand(
        "expect adevents", "expect adevents Interstitial|RewardedVideo LOCATION N",
        [](ScriptEnv& env, const std::vector<std::string>& a) {
            int want = scriptInt(a[2], "a number of ad events");
            // What the ad manager reported to the progress analytics service, as it wrote it.
            std::ifstream in(env.world().dataDir() / "analytics" / "progress.jsonl");
            int got = 0;
            std::string line;
            while (std::getline(in, line)) {
                auto doc = nlohmann::json::parse(line, nullptr, false);
                // A line whose members are not texts (the file is outside input) counts as no event.
                auto is = [&](const char* key, const std::string& want) {
                    auto it = doc.find(key);
                    return it != doc.end() && it->is_string() && it->get_ref<const std::string&>() == want;
                };
                if (doc.is_object() && is("ad", a[0]) && is("location", a[1])) ++got;
            }
            if (got != want)
                throw ScriptFailure{std::to_string(want) + " ad events " + a[0] + " at " + a[1], std::to_string(got)};
        });
}

}  // namespace fl
