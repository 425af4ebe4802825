/*
 * Feeds presses, drags, wheel turns and Escape to a PointerInput over the render/scene prefab and
 * reads what came of them from the components: a button's press time, a toggle's state, a list's
 * scroll or a count of taps. Points come from a SceneLayout built at that moment, so a layout kept
 * across a change is out of date. Presses and Escape are followed by a world step before a button
 * is checked. The fling test also sets the pointer's clock by hand, which makes its speeds exact.
 */
#include <array>
#include <string>

#include "engine/core/collider.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/pointer_input.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/toggle.hpp"
#include "render_support.hpp"

namespace fl::test {
namespace {

// Added to scene objects during a test to show which of several overlapping colliders received the
// tap.
class TapCount : public Component {
public:
    int taps = 0;
    void onTap() override { ++taps; }
};

struct Input : WorldFixture {
    PointerInput pointer;
    Object* scene = nullptr;
    void SetUp() override {
        // The base must run first, as the scene is put into the world it sets up.
        WorldFixture::SetUp();
        scene = world->instantiateOrThrow("render/scene");
        world->step();
    }
    // Throws on a wrong path, so the test fails with that path in the message instead of using a
    // null pointer.
    Object& obj(const std::string& path) {
        Object* o = scene->find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Serves interface elements and world objects alike, and gives the place as of now: call it
    // again after a scroll or a move.
    Vec2 centreOf(const std::string& path) {
        Vec2 p;
        EXPECT_TRUE(screenPosition(SceneLayout::build(*world), obj(path), p)) << path;
        return p;
    }
    // A negative pressedAt means not pressed. The value stays once set, so a test that expects a
    // second press of the same button puts it back to -1 first.
    bool clicked(const std::string& path) {
        return obj(path).getComponent<Button>()->pressedAt >= 0;
    }
    // Press and release may be at different points, which is how a press that slides off its
    // button is tried.
    void tap(Vec2 at, Vec2 releaseAt) {
        pointer.press(*world, at);
        pointer.release(*world, releaseAt);
        world->step();
    }
    void tap(Vec2 at) { tap(at, at); }
};

TEST_F(Input, LayoutFollowsAnchorsPivotsSizesAndScale) {
    SceneLayout l = SceneLayout::build(*world);
    // Captures l by reference, so assigning a new layout to l further down is enough for this to
    // read the new rectangles.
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
    // Scaling works about the button's centre, (540, 1720): half of 400 by 140 is 200 by 70, so
    // the corner lands at 540 - 100 = 440 and 1720 - 35 = 1685. The label has no scale set here
    // and must take its parent's.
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
    // A disabled button still covers its place: the hit is Blocked, rather than falling through to
    // whatever lies behind.
    EXPECT_EQ(hitTest(SceneLayout::build(*world), locked).kind, Hit::Blocked);
    tap(locked);
    EXPECT_FALSE(clicked("HUD/List/Content/Item4"));

    // Taken while the button is still shown, since the point is wanted after it has been hidden.
    Vec2 row = centreOf("HUD/RowButton");
    obj("HUD/RowButton").setActive(false);
    EXPECT_NE(hitTest(SceneLayout::build(*world), row).object, &obj("HUD/RowButton"));
}

TEST_F(Input, WorldTapGoesToTheTopmostColliderBySortingOrder) {
    auto* farmer = obj("Farmer").addComponent<TapCount>();
    auto* boat = obj("Boat").addComponent<TapCount>();
    Vec2 onBoat = worldToScreen(obj("Boat").position() + Vec3{0, -0.3f, 0});
    tap(onBoat);
    EXPECT_EQ(boat->taps, 1);

    obj("Farmer").setPosition(obj("Boat").position());  // sits on the boat, drawn above it
    tap(onBoat);
    EXPECT_EQ(farmer->taps, 1);
    EXPECT_EQ(boat->taps, 1);

    // With the farmer's collider off, the same point must reach the boat below, though the farmer
    // is still drawn there.
    obj("Farmer").getComponent<BoxCollider2D>()->setEnabled(false);
    tap(onBoat);
    EXPECT_EQ(boat->taps, 2);
}

TEST_F(Input, OpenPopupTakesAllPressesAndEscapeClosesIt) {
    auto* goat = obj("Goat").addComponent<TapCount>();
    // Both points are found before the popup opens, so the same places are pressed that would work
    // without it.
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
    // The tap above has already set the press time, so it is cleared to let the last check see
    // Escape's own press. The popup is still open: in this scene the button records a press
    // without hiding it.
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

    obj("HUD/RowButton").getComponent<Button>()->cancel = true;
    auto* rowButton = obj("HUD/RowButton").getComponent<Button>();
    // The tap at the start of this test pressed this very button; without the reset the check
    // after Escape would pass on that old press.
    rowButton->pressedAt = -1;
    EXPECT_TRUE(pointer.escape(*world)) << "the screen's own cancel button, with no modal open";
    world->step();
    EXPECT_GE(rowButton->pressedAt, 0);

    // A modal canvas of any name blocks the screen; Escape presses its cancel button, not the
    // screen's.
    Object& sheet = obj("PopupCanvas/Rulespopup");
    // Paths go by the current names, so from here on the lookups must say Sheet and Done. The
    // reference itself stays good.
    sheet.setName("Sheet");
    obj("PopupCanvas/Sheet/Panel/RulesCloseButton").setName("Done");
    sheet.setActive(true);
    rowButton->pressedAt = -1;
    tap(row);
    EXPECT_FALSE(clicked("HUD/RowButton"));
    EXPECT_TRUE(pointer.escape(*world));
    world->step();
    EXPECT_GE(obj("PopupCanvas/Sheet/Panel/Done").getComponent<Button>()->pressedAt, 0);
    // The row button is a cancel button as well by now, so this proves that the open modal's
    // button is chosen over the screen's.
    EXPECT_LT(rowButton->pressedAt, 0);

    // The sheet stays active and only its flag changes, so the tap that now gets through shows
    // that the flag does the blocking.
    sheet.getComponent<Canvas>()->modal = false;
    tap(row);
    EXPECT_TRUE(clicked("HUD/RowButton")) << "a canvas that is not modal blocks nothing";
}

TEST_F(Input, DragAndWheelScrollTheListWithoutPressingItsItems) {
    auto* sv = obj("HUD/List").getComponent<ScrollView>();
    Vec2 item = centreOf("HUD/List/Content/Item2");
    pointer.press(*world, item);
    pointer.move(*world, {item.x, item.y - 100});
    pointer.move(*world, {item.x, item.y - 200});
    pointer.release(*world, {item.x, item.y - 200});
    world->step();
    // The two moves of 100 add up to 200, so the list follows the finger from the point of the
    // press, with no distance lost before the drag is recognised.
    EXPECT_FLOAT_EQ(sv->scroll, 200);
    EXPECT_FALSE(clicked("HUD/List/Content/Item2"));
    EXPECT_FALSE(clicked("HUD/List/Content/Item3"));

    pointer.wheel(*world, item, -10);  // far past the end: stops at the last item
    // The content is 1120 high and the view 560, so the scroll can be 560 at most. The next turn
    // counts back from that limit, not from the distance the large turn asked for.
    EXPECT_FLOAT_EQ(sv->scroll, 1120 - 560);
    pointer.wheel(*world, item, 1);
    EXPECT_FLOAT_EQ(sv->scroll, 1120 - 560 - PointerInput::kWheelStep);

    // Content scrolled out of the viewport cannot be pressed through it.
    sv->scroll = 0;
    SceneLayout l = SceneLayout::build(*world);
    ScreenRect hidden = l.element(&obj("HUD/List/Content/Item5"))->rect;
    // Makes sure the item really lies below the view; otherwise the hit test after it would prove
    // nothing.
    ASSERT_GT(hidden.y, l.element(&obj("HUD/List"))->rect.y + 560);
    EXPECT_NE(hitTest(l, hidden.centre()).object, &obj("HUD/List/Content/Item5"));
}

// The screen's list follows a swipe wherever it starts: on the list, on the title strip, or in
// the strips a tall phone shows beside the picture (above 0 or below 1920); not with a popup
// over it.
TEST_F(Input, ASwipeAnywhereOnTheScreenMovesItsList) {
    auto* sv = obj("HUD/List").getComponent<ScrollView>();
    const Vec2 title = centreOf("HUD/Title");
    // The second and third points lie outside the picture, at y = -150 and 120 below its bottom
    // edge, where no element is under the finger.
    const Vec2 starts[] = {
        title, {540, -150}, {300, kScreenHeight + 120}, centreOf("HUD/List/Content/Item2")};
    for (Vec2 from : starts) {
        SCOPED_TRACE(std::to_string(from.x) + "," + std::to_string(from.y));
        sv->scroll = 0;
        pointer.press(*world, from);
        pointer.move(*world, {from.x, from.y - 60});
        pointer.move(*world, {from.x, from.y - 150});
        pointer.release(*world, {from.x, from.y - 150});
        world->step();
        EXPECT_FLOAT_EQ(sv->scroll, 150);
    }
    sv->scroll = 0;
    obj("PopupCanvas/Rulespopup").setActive(true);
    pointer.press(*world, {540, -150});
    pointer.move(*world, {540, -300});
    pointer.release(*world, {540, -300});
    EXPECT_FLOAT_EQ(sv->scroll, 0) << "a popup is open";
}

// A drag let go while moving flings the list on, slowing like a phone's list, the same at any
// frame rate; a finger that stopped before letting go, or one laid on the gliding list, stops it.
TEST_F(Input, ADragLetGoWhileMovingFlingsTheList) {
    auto* sv = obj("HUD/List").getComponent<ScrollView>();
    const Vec2 from = centreOf("HUD/List/Content/Item2");
    // 30 reference pixels every 50 ms: 600 a second, towards the end of the list.
    auto drag = [&](double start, double letGo) {
        // Each drag starts from the top and moves 4 times 30, so it always ends at 120 before any
        // glide. The last move is at start + 0.2: letting go at that time counts as moving,
        // letting go well after it as stopped.
        sv->scroll = 0;
        pointer.at(start);
        pointer.press(*world, from);
        Vec2 at = from;
        for (int i = 1; i <= 4; ++i) {
            at.y -= 30;
            pointer.at(start + 0.05 * i);
            pointer.move(*world, at);
        }
        pointer.at(letGo);
        pointer.release(*world, at);
        EXPECT_FLOAT_EQ(sv->scroll, 120);
    };
    drag(10, 10.2);
    ASSERT_TRUE(pointer.gliding());
    // Each call moves the list on to the given time and returns false once it has stopped. The
    // limit on t turns an endless glide into a failure instead of a hang.
    double t = 10.2;
    while (pointer.glide(*world, t += 1.0 / 60)) ASSERT_LT(t, 20) << "the fling never stops";
    const float at60 = sv->scroll;
    // speed * glide time, less the part below the stopping speed.
    EXPECT_NEAR(at60, 120 + 600 * PointerInput::kGlideSeconds, 15);
    EXPECT_FALSE(clicked("HUD/List/Content/Item2"));

    drag(20, 20.2);
    t = 20.2;
    while (pointer.glide(*world, t += 0.1)) ASSERT_LT(t, 30);
    // Steps of a tenth of a second must end within 5 of where steps of a sixtieth did, so the
    // slowing has to depend on elapsed time and not on the number of calls.
    EXPECT_NEAR(sv->scroll, at60, 5) << "a slower frame rate glides as far";

    drag(30, 30.6);  // held still for 0.4 s before letting go
    EXPECT_FALSE(pointer.gliding());

    drag(40, 40.2);
    // One short step puts the list in mid-glide, so the press that follows has something to stop.
    pointer.glide(*world, 40.25);
    const float caught = sv->scroll;
    pointer.press(*world, from);
    EXPECT_FALSE(pointer.glide(*world, 40.4));
    EXPECT_FLOAT_EQ(sv->scroll, caught) << "a finger laid on the list stops it";
    pointer.release(*world, from);

    // A fling runs into the end of the list and stops there.
    drag(50, 50.2);
    // Moved by hand while the glide is running: only 60 remain to the end at 560, less than the
    // fling would still cover.
    sv->scroll = 500;
    t = 50.2;
    while (pointer.glide(*world, t += 1.0 / 60)) ASSERT_LT(t, 60);
    EXPECT_FLOAT_EQ(sv->scroll, 1120 - 560);
}

}  // namespace
}  // namespace fl::test
