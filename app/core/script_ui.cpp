// Script commands that read the screens: fonts, translated labels, pictures, buttons, the
// map's scroll view and things that glide across the screen.
#include <cmath>

#include "app/core/register.hpp"
#include "app/core/script.hpp"
#include "engine/core/world.hpp"
#include "engine/services/localization.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/sprite_renderer.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "game/language/fontchanger.hpp"

namespace fl {
namespace {

// Checks what the screens show: fonts, phrases, pictures, switches and positions. Named objects
// are found hidden or not, and one lacking the needed component is a ScriptError, while a wrong
// value is a ScriptFailure. `expect fonts` and `expect translated` instead walk the world's
// objects and fail if they find nothing to check. Only `expect travel` runs frames; the other
// commands judge what the last frame left.
template <class T>
T& component(ScriptEnv& env, const std::string& name, const char* what) {
    auto* c = env.anyObject(name).getComponent<T>();
    if (!c) throw ScriptError{name + " has no " + what};
    return *c;
}

Localization& library(World& world) {
    auto* lib = Localization::current(world);
    if (!lib) throw ScriptError{"the scene has no localization"};
    return *lib;
}

// Screen pixels: UI objects are placed in pixels, world objects in units of 100 pixels.
bool samePlace(const Vec3& a, const Vec3& b, double tolerance) {
    // Depth is ignored. With a tolerance of 0.01, offsets of 0.003 and 0.004 are 0.005 apart and
    // count as the same place. That tolerance is a hundredth of a pixel for UI objects but a whole
    // pixel for world objects.
    return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

std::string describe(const Vec3& p) {
    char buf[64];
    // The size given includes the closing zero, so very large coordinates are cut short rather
    // than written past the buffer.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return buf;
}

}  // namespace

void registerUiScriptCommands() {
    // The clipboard and the page address, as a browser gives them.
    registerScriptCommand("expect copied", "expect copied PREFIX",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              const std::string got = textInput(env.world()).clipboard;
                              if (got.rfind(a[0], 0) != 0)
                                  throw ScriptFailure{"a copied text starting " + a[0], got};
                          });
    registerScriptCommand("pagecode", "pagecode copied|CODE",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              // A fresh start of the page at ...#p=CODE.
                              const std::string code =
                                  a[0] == "copied" ? textInput(env.world()).clipboard : a[0];
                              env.app.restart();
                              env.frame();
                              textInput(env.world()).openPageCode(code);
                              env.frame();
                          });
    registerScriptCommand("expect font", "expect font NAME FONT",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              auto& t = component<Text>(env, a[0], "text");
                              if (t.font != a[1])
                                  throw ScriptFailure{a[0] + " in font " + a[1], t.font};
                          });

    // Every font changer that has started, shown or hidden.
    registerScriptCommand(
        "expect fonts", "expect fonts FONT", [](ScriptEnv& env, const std::vector<std::string>& a) {
            int checked = 0, hidden = 0;
            std::string wrong;
            env.world().forEachObject([&](Object& o) {
                auto* fc = o.getComponent<fontchanger>();
                auto* t = o.getComponent<Text>();
                if (!fc || !t || !fc->started()) return;
                ++checked;
                if (!o.activeInHierarchy()) ++hidden;
                if (t->font != a[0] && wrong.empty()) wrong = o.path() + " in " + t->font;
            });
            if (checked == 0)
                throw ScriptFailure{"font changers in " + a[0], "no started font changer"};
            if (!wrong.empty())
                throw ScriptFailure{"all " + std::to_string(checked) + " font changers (" +
                                        std::to_string(hidden) + " hidden) in " + a[0],
                                    wrong};
        });

    registerScriptCommand(
        "expect translation", "expect translation NAME KEY",
        [](ScriptEnv& env, const std::vector<std::string>& a) {
            auto& t = component<Text>(env, a[0], "text");
            auto& lib = library(env.world());
            auto want = lib.translate(a[1]);
            if (!want || want->empty())
                throw ScriptFailure{"a " + lib.language() + " text for " + a[1],
                                    "none in the tables"};
            if (t.text != *want)
                throw ScriptFailure{a[0] + " showing " + inQuotes(*want), inQuotes(t.text)};
        });

    // Every visible translated label shows its phrase in LANGUAGE, and it is not empty.
    registerScriptCommand(
        "expect translated", "expect translated LANGUAGE",
        [](ScriptEnv& env, const std::vector<std::string>& a) {
            auto& lib = library(env.world());
            int checked = 0;
            std::string wrong;
            env.world().forEachObject([&](Object& o) {
                auto* l = o.getComponent<LocalizedText>();
                auto* t = o.getComponent<Text>();
                if (!l || !t || l->key.empty() || !o.activeInHierarchy() || !wrong.empty()) return;
                ++checked;
                auto want = lib.text(l->key, a[0]);
                // A phrase with {tokens} reads with the game's values in the current language.
                if (want && a[0] == lib.language()) want = lib.translate(l->key, "", true);
                if (!want || want->empty())
                    wrong = o.path() + ": no " + a[0] + " text for " + l->key;
                else if (t->text != *want)
                    wrong = o.path() + " shows " + inQuotes(t->text);
            });
            if (checked == 0) throw ScriptFailure{"visible translated labels", "none"};
            if (!wrong.empty())
                throw ScriptFailure{"all " + std::to_string(checked) + " visible labels in " + a[0],
                                    wrong};
        });

    registerScriptCommand("expect sprite", "expect sprite NAME PICTURE",
                          [](ScriptEnv& env, const std::vector<std::string>& a) {
                              // A picture on a screen, or one in the world.
                              Object& o = env.anyObject(a[0]);
                              const std::string* shown = nullptr;
                              if (auto* img = o.getComponent<Image>())
                                  shown = &img->sprite;
                              else if (auto* r = o.getComponent<SpriteRenderer>())
                                  shown = &r->sprite;
                              if (!shown) throw ScriptError{a[0] + " has no image"};
                              if (*shown != a[1])
                                  throw ScriptFailure{a[0] + " showing " + a[1], *shown};
                          });

    registerScriptCommand(
        "expect interactable", "expect interactable NAME on|off",
        [](ScriptEnv& env, const std::vector<std::string>& a) {
            bool want = scriptOnOff(a[1]);
            auto& b = component<Button>(env, a[0], "button");
            if (b.interactable != want)
                throw ScriptFailure{a[0] + " interactable " + a[1], b.interactable ? "on" : "off"};
        });

    registerScriptCommand(
        "expect scrolling", "expect scrolling NAME on|off",
        [](ScriptEnv& env, const std::vector<std::string>& a) {
            bool want = scriptOnOff(a[1]);
            auto& sv = component<ScrollView>(env, a[0], "scroll view");
            if (sv.enabled() != want)
                throw ScriptFailure{a[0] + " scrolling " + a[1], sv.enabled() ? "on" : "off"};
        });

    registerScriptCommand(
        "expect at", "expect at NAME OTHER", [](ScriptEnv& env, const std::vector<std::string>& a) {
            Vec3 p = env.anyObject(a[0]).position(), q = env.anyObject(a[1]).position();
            if (!samePlace(p, q, 0.01))
                throw ScriptFailure{a[0] + " at " + a[1] + " " + describe(q), describe(p)};
        });

    // Plays SECONDS of frames and checks that NAME passed over each target in turn.
    registerScriptCommand(
        "expect travel", "expect travel NAME SECONDS TARGET...",
        [](ScriptEnv& env, const std::vector<std::string>& a) {
            double seconds = scriptSeconds(a[1]);
            Ref<Object> mover(&env.anyObject(a[0]));
            std::vector<Vec3> targets;
            for (std::size_t i = 2; i < a.size(); ++i)
                targets.push_back(env.anyObject(a[i]).position());
            std::size_t reached = 0;
            long frames = std::lround(seconds / env.world().fixedDelta());
            for (long f = 0; f < frames; ++f) {
                env.frame();
                if (!mover) throw ScriptFailure{a[0] + " travelling", "it was destroyed"};
                if (reached < targets.size() &&
                    samePlace(mover->position(), targets[reached], 0.01))
                    ++reached;
            }
            if (reached < targets.size())
                throw ScriptFailure{a[0] + " at " + a[reached + 2] + " within " + a[1] + " s",
                                    "it stopped short at " + describe(mover->position())};
        });
}

}  // namespace fl
