/*
 * Plays presses, drags, wheel turns and Escape into a live world and checks which control or
 * collider answers. A fixture builds the scene anew for each test, turns object paths into screen
 * points and sends taps through one pointer. Layouts are snapshots, so a test builds another after
 * it moves, scales or scrolls something. Clicks are looked for after a world step, while scrolling
 * shows at once. A button's press mark stays once set, so a test that expects a second press puts
 * it back to -1 first.
 */
#include <array>

#include "engine/core/collider.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/ui.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

// Added to an object at run time to show which one a tap in the world reached; the count adds up
// over the whole test.
class TapCount : public Component {
public:
    int taps = 0;
    void onTap() override { ++taps; }
};

struct Input : WorldFixture {
    PointerInput pointer;
    Object* scene = nullptr;
    void SetUp() override {
        WorldFixture::SetUp();
        scene = world->instantiateOrThrow("render/scene");
        world->step();
    }
    // Throws on a wrong path, so the test ends with the path in its message instead of following a
    // null pointer. Paths go by current names: after a setName the old path no longer finds the
    // object.
    Object& obj(const std::string& path) {
        Object* o = scene->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Builds a new layout on each call, so the point fits the scene as it is now. A failed lookup
    // is reported but does not stop the test.
    Vec2 centreOf(const std::string& path) {
        Vec2 p;
        EXPECT_TRUE(screenPosition(SceneLayout::build(*world), obj(path), p)) << path;
        return p;
    }
    bool clicked(const std::string& path) {
        return obj(path).getComponent<Button>()->pressedAt >= 0;
    }
    // The step comes last, so the click that the release set off has been handled when the caller
    // looks at the result.
    void tap(Vec2 at, Vec2 releaseAt) {
        pointer.press(*world, at);
        pointer.release(*world, releaseAt);
        world->step();
    }
    void tap(Vec2 at) { tap(at, at); }
};

TEST_F(Input, LayoutFollowsAnchorsPivotsSizesAndScale) {
    SceneLayout l = SceneLayout::build(*world);
    // Holds the layout by reference: once l is assigned again below, the same lambda reads the new
    // layout.
    auto rect = [&](const char* path) { return l.element(&obj(path))->rect; };
    struct Case {
        const char* path;
        ScreenRect want;
    } cases[] = {
        {"HUD/Title", {90, 70, 900, 140}},
        {"HUD/RowButton", {340, 1650, 400, 140}},
        {"HUD/RowButton/Label", {340, 1650, 400, 140}},  // size 0: the parent's size
        {"HUD", {0, 0, 1080, 1920}},
    };
    for (auto& c : cases) {
        ScreenRect r = rect(c.path);
        EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}),
                  (std::array{c.want.x, c.want.y, c.want.w, c.want.h}))
            << c.path;
    }
    // The button shrinks about its centre, 340 + 200 = 540 and 1650 + 70 = 1720. Half of 400x140
    // is 200x70, so its corner moves to 540 - 100 = 440 and 1720 - 35 = 1685, and the label
    // follows.
    obj("HUD/RowButton").setLocalScale({0.5f, 0.5f, 1});
    l = SceneLayout::build(*world);
    ScreenRect label = rect("HUD/RowButton/Label");
    EXPECT_EQ((std::array{label.x, label.y, label.w, label.h}),
              (std::array{440.f, 1685.f, 200.f, 70.f}));
    EXPECT_EQ(l.element(&obj("HUD/RowButton/Label"))->scale, (Vec2{0.5f, 0.5f}));
}

TEST_F(Input, PressAndReleaseOverTheSameButtonClicksIt) {
    Vec2 row = centreOf("HUD/RowButton");
    EXPECT_EQ(hitTest(SceneLayout::build(*world), row), (Hit{Hit::Button, &obj("HUD/RowButton")}))
        << "the label passes the press to its button";

    tap(row, {row.x, row.y - 400});  // released elsewhere: no click
    EXPECT_FALSE(clicked("HUD/RowButton"));
    tap(row);
    EXPECT_TRUE(clicked("HUD/RowButton"));
}

TEST_F(Input, ToggleFlipsAndDisabledOrHiddenControlsTakeNoClick) {
    auto* music = obj("HUD/Music").getComponent<Toggle>();
    tap(centreOf("HUD/Music"));
    EXPECT_FALSE(music->isOn);

    Vec2 locked = centreOf("HUD/List/Content/Item4");
    // A disabled button still stops the press: the hit is reported as blocked, not passed on to
    // what lies behind.
    EXPECT_EQ(hitTest(SceneLayout::build(*world), locked).kind, Hit::Blocked);
    tap(locked);
    EXPECT_FALSE(clicked("HUD/List/Content/Item4"));

    Vec2 row = centreOf("HUD/RowButton");
    obj("HUD/RowButton").setActive(false);
    // Whatever lies behind the hidden button may be hit at this point; only the button itself may
    // not.
    EXPECT_NE(hitTest(SceneLayout::build(*world), row).object, &obj("HUD/RowButton"));
}

TEST_F(Input, WorldTapGoesToTheTopmostColliderBySortingOrder) {
    auto* farmer = obj("Farmer").addComponent<TapCount>();
    auto* boat = obj("Boat").addComponent<TapCount>();
    // Worked out once, so all three taps land on the same screen point and only the colliders
    // under it change.
    Vec2 onBoat = worldToScreen(obj("Boat").position() + Vec3{0, -0.3f, 0});
    tap(onBoat);
    EXPECT_EQ(boat->taps, 1);

    obj("Farmer").setPosition(obj("Boat").position());  // sits on the boat, drawn above it
    tap(onBoat);
    EXPECT_EQ(farmer->taps, 1);
    EXPECT_EQ(boat->taps, 1);

    // Without its collider the farmer is passed over though still drawn on top, so the boat's
    // count goes from 1 to 2.
    obj("Farmer").getComponent<BoxCollider2D>()->setEnabled(false);
    tap(onBoat);
    EXPECT_EQ(boat->taps, 2);
}

TEST_F(Input, OpenPopupTakesAllPressesAndEscapeClosesIt) {
    auto* goat = obj("Goat").addComponent<TapCount>();
    // One point lies on a screen button and one on a world object, since the popup has to hold
    // back both kinds of press.
    Vec2 row = centreOf("HUD/RowButton"), goatAt = centreOf("Goat");
    EXPECT_FALSE(pointer.escape(*world)) << "nothing to close";

    obj("PopupCanvas/Rulespopup").setActive(true);
    tap(row);
    tap(goatAt);
    EXPECT_FALSE(clicked("HUD/RowButton"));
    EXPECT_EQ(goat->taps, 0);

    tap(centreOf("PopupCanvas/Rulespopup/Panel/RulesCloseButton"));
    EXPECT_TRUE(clicked("PopupCanvas/Rulespopup/Panel/RulesCloseButton"));

    auto* close = obj("PopupCanvas/Rulespopup/Panel/RulesCloseButton").getComponent<Button>();
    // Clears the mark left by the tap, so the last check can only be met by Escape. The popup is
    // still open here: the tap pressed the button, and Escape finds it again.
    close->pressedAt = -1;
    EXPECT_TRUE(pointer.escape(*world));
    world->step();
    EXPECT_GE(close->pressedAt, 0);
}

TEST_F(Input, ModalAndCancelFlagsDecideWhatBlocksAndWhatEscapePressesNotNames) {
    Vec2 row = centreOf("HUD/RowButton");
    // Names that once meant a popup or a close button mean nothing by themselves.
    obj("HUD/List").setName("ListPopup");
    obj("HUD/Title").setName("BackButton");
    tap(row);
    EXPECT_TRUE(clicked("HUD/RowButton")) << "a name ending in Popup blocked the screen";
    EXPECT_FALSE(pointer.escape(*world)) << "no cancel button is shown";

    // The flag alone turns an ordinary button into the one that Escape presses.
    obj("HUD/RowButton").getComponent<Button>()->cancel = true;
    auto* rowButton = obj("HUD/RowButton").getComponent<Button>();
    rowButton->pressedAt = -1;
    EXPECT_TRUE(pointer.escape(*world)) << "the screen's own cancel button, with no modal open";
    world->step();
    EXPECT_GE(rowButton->pressedAt, 0);

    // A modal canvas of any name blocks the screen; Escape presses its cancel button, not the
    // screen's.
    Object& sheet = obj("PopupCanvas/Rulespopup");
    sheet.setName("Sheet");
    // The path already uses the new name Sheet, given one line earlier.
    obj("PopupCanvas/Sheet/Panel/RulesCloseButton").setName("Done");
    sheet.setActive(true);
    rowButton->pressedAt = -1;
    tap(row);
    EXPECT_FALSE(clicked("HUD/RowButton"));
    EXPECT_TRUE(pointer.escape(*world));
    world->step();
    EXPECT_GE(obj("PopupCanvas/Sheet/Panel/Done").getComponent<Button>()->pressedAt, 0);
    // Both buttons carry the cancel flag now; the one on the open modal canvas wins and the
    // screen's stays unpressed.
    EXPECT_LT(rowButton->pressedAt, 0);

    // The canvas stays active and only its flag changes. The row button's mark is still -1, so the
    // click seen next comes from this tap.
    sheet.getComponent<Canvas>()->modal = false;
    tap(row);
    EXPECT_TRUE(clicked("HUD/RowButton")) << "a canvas that is not modal blocks nothing";
}

TEST_F(Input, DragAndWheelScrollTheListWithoutPressingItsItems) {
    auto* sv = obj("HUD/List").getComponent<ScrollView>();
    Vec2 item = centreOf("HUD/List/Content/Item2");
    // Two moves of 100 up scroll the list by 200. The content follows the pointer, so the release
    // is again at Item2's place, and yet the drag must not count as a click.
    pointer.press(*world, item);
    pointer.move(*world, {item.x, item.y - 100});
    pointer.move(*world, {item.x, item.y - 200});
    pointer.release(*world, {item.x, item.y - 200});
    world->step();
    EXPECT_FLOAT_EQ(sv->scroll, 200);
    EXPECT_FALSE(clicked("HUD/List/Content/Item2"));
    EXPECT_FALSE(clicked("HUD/List/Content/Item3"));

    // The content is 1120 high and the viewport 560, so scrolling ends at 560 however far the
    // wheel turns. A positive turn goes back towards the top by one step.
    pointer.wheel(*world, item, -10);  // far past the end: stops at the last item
    EXPECT_FLOAT_EQ(sv->scroll, 1120 - 560);
    pointer.wheel(*world, item, 1);
    EXPECT_FLOAT_EQ(sv->scroll, 1120 - 560 - PointerInput::kWheelStep);

    // Content scrolled out of the viewport cannot be pressed through it.
    sv->scroll = 0;
    SceneLayout l = SceneLayout::build(*world);
    ScreenRect hidden = l.element(&obj("HUD/List/Content/Item5"))->rect;
    // Makes sure Item5 really starts below the viewport's lower edge; otherwise the hit test after
    // it would prove nothing.
    ASSERT_GT(hidden.y, l.element(&obj("HUD/List"))->rect.y + 560);
    EXPECT_NE(hitTest(l, hidden.centre()).object, &obj("HUD/List/Content/Item5"));
}

}  // namespace
}  // namespace fl::test
