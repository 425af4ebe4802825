// What a thumb meets on the narrowest phone the game is played on, 412 CSS pixels wide (the
// 1080-pixel reference screen shown at 0.38 CSS pixels per pixel): every control and every
// character that takes a touch is at least 44 CSS pixels across, and every text on a screen or
// a character (weights, values, times) is at least 11 CSS pixels high.
#include <string>
#include <vector>

#include "engine/core/collider.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "game_fixture.hpp"

namespace fl::test {
namespace {

constexpr float kCssPixel = kScreenWidth / 412;
constexpr float kSmallestTarget = 44 * kCssPixel;
constexpr float kSmallestText = 11 * kCssPixel;

struct TouchTargets : GameFixture {
    std::vector<std::string> tooSmall;

    void measure(const std::string& screen) {
        SceneLayout l = SceneLayout::build(world());
        for (std::size_t k = 0; k < l.ui.size(); ++k) {
            const UIElement& e = l.ui[k];
            if (l.topModal >= 0 && k < static_cast<std::size_t>(l.topModal)) continue;  // covered
            const ScreenRect seen = e.clip.intersect(e.rect).intersect(kFullScreen);
            if (seen.empty()) continue;
            Object& o = *e.object;
            auto* b = o.getComponent<Button>();
            auto* t = o.getComponent<Toggle>();
            if ((b && b->enabled() && b->interactable) || (t && t->enabled() && t->interactable)) {
                if (e.rect.w < kSmallestTarget || e.rect.h < kSmallestTarget)
                    tooSmall.push_back(screen + ": control " + o.path() + " is " +
                                       std::to_string(e.rect.w / kCssPixel) + " x " +
                                       std::to_string(e.rect.h / kCssPixel) + " CSS px");
            }
            if (auto* text = o.getComponent<Text>();
                text && text->enabled() && !text->text.empty()) {
                const float size = text->fontSize * e.scale.y;
                if (size < kSmallestText)
                    tooSmall.push_back(screen + ": text " + o.path() + " \"" + text->text +
                                       "\" is " + std::to_string(size / kCssPixel) + " CSS px");
            }
        }
        if (l.topModal >= 0) return;
        for (auto& [o, order] : l.colliders) {
            auto* c = o->getComponent<BoxCollider2D>();
            if (!c || !c->isActiveAndEnabled()) continue;
            Vec3 centre;
            Vec2 half;
            c->bounds(centre, half);
            const float w = 2 * half.x * kPixelsPerUnit, h = 2 * half.y * kPixelsPerUnit;
            if (w < kSmallestTarget || h < kSmallestTarget)
                tooSmall.push_back(screen + ": character " + o->path() + " is " +
                                   std::to_string(w / kCssPixel) + " x " +
                                   std::to_string(h / kCssPixel) + " CSS px");
        }
    }
};

TEST_F(TouchTargets, EveryControlCharacterAndTextIsLargeEnoughOnA412PixelPhone) {
    frames(2);
    wait(2.5);
    measure("map");
    click("SettingsButton");
    wait(0.8);
    measure("settings");
    click("LanguageButton");
    wait(0.8);
    measure("languages");
    click("LanguageCloseButton");
    wait(0.8);
    click("SettingsCloseButton");
    wait(0.8);
    for (int n = 1; n <= 25; ++n) {
        levelmanager1::instance(world())->LevelLoader(n);
        wait(2);
        measure("level " + std::to_string(n) + " rules");
        if (world().find("RulesCloseButton", true)) {
            click("RulesCloseButton");
            wait(0.8);
        }
        measure("level " + std::to_string(n));
        levelmanager1::instance(world())->backbutton();
        wait(1.5);
    }
    for (auto& line : tooSmall) ADD_FAILURE() << line;
}

// The editor's screens: the puzzle with a character chosen, the art set, the rule kinds, the
// choice of who a rule applies to, and the typing line.
TEST_F(TouchTargets, EveryEditorScreenIsLargeEnoughOnA412PixelPhone) {
    frames(2);
    wait(2.5);
    click("MakeCrossingButton");
    frames(1);
    measure("editor");
    click("EditorCast1");
    measure("editor, a character chosen");
    click("EditorAddCharacter");
    measure("editor, the art set");
    click("EditorLook_goat");
    click("EditorAddRule");
    measure("editor, the rule kinds");
    click("EditorKind_leastmovesGameOver");
    click("EditorAddRule");
    click("EditorKind_Savior");
    measure("editor, who a rule applies to");
    click("EditorCancel");
    click("EditorCast1");
    click("EditorRename");
    measure("editor, typing a name");
    for (auto& line : tooSmall) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace fl::test
