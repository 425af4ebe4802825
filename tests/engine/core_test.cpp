/*
 * Runs small scenes through a World and checks the engine's rules on transforms, look-up, waking
 * and destruction, delayed calls, routines, events, tweens and taps. The tests share one pattern:
 * build objects, advance time with frames(n), then compare the journal, the shared list of strings
 * the Probe components write to, or a Probe's own counters. Waiting times are worked out at 60
 * frames a second, so 0.1 s is six frames. Because the journal is shared, it is emptied before a
 * test and again before a phase whose entries are compared exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/collider.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_system.hpp"
#include "probe.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

struct Core : WorldFixture {
    void SetUp() override {
        WorldFixture::SetUp();
        journal().clear();
    }
    // The label is assigned after addComponent returns. On an active object outside a batch, awake
    // and enable have already run under the default label and appear as "probe.awake" and
    // "probe.enable"; on an inactive object or inside a batch they run later and carry the given
    // label.
    Probe& probe(Object& o, const std::string& label) {
        auto* p = o.addComponent<Probe>();
        p->label = label;
        return *p;
    }
};

TEST_F(Core, TransformFollowsParentAndReparentingKeepsWorldPosition) {
    Object& a = world->createObject("A");
    Object& b = world->createObject("B", &a);
    a.setLocalPosition({1, 2, 0});
    a.setLocalScale({2, 2, 1});
    b.setLocalPosition({1, 0, 0});
    // The parent's scale applies to the child's offset before the parent's position is added: x =
    // 1 + 2 * 1 = 3 and y = 2 + 2 * 0 = 2.
    EXPECT_EQ(b.position(), (Vec3{3, 2, 0}));

    Object& c = world->createObject("C");
    c.setLocalPosition({-5, 0, 0});
    // By default setParent recomputes the local position to hold the world one: C is unscaled at x
    // = -5, so x becomes 3 - (-5) = 8.
    b.setParent(&c);
    EXPECT_EQ(b.position(), (Vec3{3, 2, 0}));
    EXPECT_EQ(b.localPosition(), (Vec3{8, 2, 0}));
    EXPECT_EQ(b.parent(), &c);
    EXPECT_EQ(a.childCount(), 0u);
    EXPECT_EQ(world->find("C/B"), &b);

    // With false the local position is held instead and the object moves in the world: (8, 2, 0)
    // under A's scale and offset is (17, 6, 0).
    b.setParent(&a, false);
    EXPECT_EQ(b.localPosition(), (Vec3{8, 2, 0}));
}

TEST_F(Core, FindByNameIsFirstActiveInSceneOrderAndByPath) {
    Object& p1 = world->createObject("Popup");
    Object& x1 = world->createObject("Next", &p1);
    Object& p2 = world->createObject("Win");
    Object& x2 = world->createObject("Next", &p2);
    EXPECT_EQ(world->find("Next"), &x1);
    // Deactivating the parent takes the child out of the active hierarchy but leaves the child's
    // own flag set, so the search by name passes on to the one under Win.
    p1.setActive(false);
    EXPECT_EQ(world->find("Next"), &x2);
    EXPECT_EQ(world->find("Popup/Next"), nullptr);
    // Only the false argument lets inactive objects be found; giving a path does not, as the line
    // above shows.
    EXPECT_EQ(world->find("Popup/Next", false), &x1);
    EXPECT_FALSE(x1.activeInHierarchy());
    EXPECT_TRUE(x1.activeSelf());
}

TEST_F(Core, LifecycleOrderAcrossFrames) {
    Object& o = world->createObject("O");
    Probe& p = probe(o, "p");
    // Wake and enable ran inside addComponent, before the label was set.
    EXPECT_EQ(journal(), (std::vector<std::string>{"probe.awake", "probe.enable"}));
    frames(2);
    // Start runs once, before the first update, and is not repeated in the second frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"probe.awake", "probe.enable", "p.start", "p.update", "p.update"}));
    journal().clear();
    o.setActive(false);
    frames(1);
    o.setActive(true);
    // No frame runs after setActive(true), so enable was written inside that call. The hidden
    // frame added no update, and coming back repeats neither awake nor start.
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.disable", "p.enable"}));
    journal().clear();
    p.setEnabled(false);
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.disable"}));
}

TEST_F(Core, InactiveObjectWakesOnFirstActivationAndStartsBeforeItsFirstUpdate) {
    Object& o = world->createObject("O");
    // Must come before the Probe is added: on an active object it would wake inside addComponent.
    o.setActive(false);
    probe(o, "p");
    frames(1);
    EXPECT_TRUE(journal().empty());
    o.setActive(true);
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.awake", "p.enable", "p.start", "p.update"}));
}

TEST_F(Core, BatchHoldsWakeAndEnableUntilItEndsThenRunsThemInDocumentOrder) {
    {
        World::Batch batch(*world);
        Object& a = world->createObject("A");
        probe(a, "a");
        Object& hidden = world->createObject("Hidden", &a);
        hidden.setActive(false);
        probe(hidden, "hidden");
        Object& c = world->createObject("C", &a);
        // A disabled component on an active object still wakes when the batch ends but gets no
        // enable, so c has one entry below where c2 has two.
        probe(c, "c").setEnabled(false);
        probe(c, "c2");
        EXPECT_TRUE(journal().empty());
    }
    // Awake and enable run as a pair for one component before the next is reached. The component
    // on the inactive object has no entry.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.enable", "c.awake", "c2.awake", "c2.enable"}));
}

TEST_F(Core, BatchLeftByAnExceptionWakesNothingAndReleasesTheHold) {
    try {
        World::Batch batch(*world);
        probe(world->createObject("A"), "a");
        throw std::runtime_error("half built");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(journal().empty());
    // Waking straight away, still under the default label, proves the hold is gone: a batch left
    // open would keep the journal empty.
    probe(world->createObject("B"), "b");
    EXPECT_EQ(journal(), (std::vector<std::string>{"probe.awake", "probe.enable"}));
}

TEST_F(Core, DestroyIsDeferredToEndOfFrameChildrenFirstAndHandlesEmpty) {
    Object& parent = world->createObject("Parent");
    Object& child = world->createObject("Child", &parent);
    probe(parent, "parent");
    Probe& c = probe(child, "child");
    frames(1);
    journal().clear();
    Ref<Object> rp(&parent);
    Ref<Probe> rc(&c);
    world->destroy(&parent);
    EXPECT_TRUE(rp);  // still answers until the end of the frame
    EXPECT_EQ(world->find("Parent/Child", false), &child);
    // The frame that ends the objects gives them no update: the journal below holds only the
    // disables, then the destroys, with the child ahead of its parent in both.
    frames(1);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    EXPECT_EQ(journal(), (std::vector<std::string>{"child.disable", "parent.disable", "child.destroy",
                                                   "parent.destroy"}));
    EXPECT_EQ(world->find("Parent", false), nullptr);
}

TEST_F(Core, DelayedCallsRunWhenDueAndDieWithTheirComponentNotWhenHidden) {
    Object& o = world->createObject("O");
    Probe& p = probe(o, "p");
    p.invoke("Bump", 0.1);
    frames(5);
    EXPECT_EQ(p.counter, 0);
    frames(1);  // frame 6 is at 0.1 s
    EXPECT_EQ(p.counter, 1);

    p.invoke("Bump", 0.1);
    o.setActive(false);
    frames(6);
    EXPECT_EQ(p.counter, 2) << "hiding the object does not cancel a delayed call";

    o.setActive(true);
    p.invoke("Bump", 0.1);
    p.invoke("Bump", 0.2);
    // Cancelling by name removes both waiting calls, not just the nearest. The 20 frames that
    // follow last about 0.33 s, past the later due time of 0.2 s.
    p.cancelInvoke("Bump");
    frames(20);
    EXPECT_EQ(p.counter, 2);

    Object& q = world->createObject("Q");
    Probe& dying = probe(q, "q");
    Ref<Probe> alive(&p);
    // The callback counts on p, which outlives the dying component, so the result can still be
    // read afterwards. Due after three frames, it would have run well within the ten below.
    dying.invokeFn(0.05, [&] { p.Bump(); });
    world->destroy(&q);
    frames(10);
    EXPECT_EQ(p.counter, 2) << "a destroyed component's delayed calls never run";
}

// The member-function form keeps the same clock and ownership, and its cancellation reaches only
// calls of that function (and everything, by the nameless cancel).
TEST_F(Core, MemberDelayedCallsKeepTheClockAndTheOwnershipAndCancelByFunction) {
    Object& o = world->createObject("O");
    Probe& p = probe(o, "p");
    frames(1);
    journal().clear();
    p.callLater<&Probe::Handler>(0.1);
    p.invoke("Bump", 0.1);
    p.callLater<&Probe::Bump>(0.1);
    EXPECT_TRUE(p.callPending<&Probe::Bump>());
    frames(5);
    EXPECT_EQ(p.counter, 0);
    frames(1);
    // due together: in the order they were asked for
    std::vector<std::string> ran;
    // The updates of six frames are mixed into the journal, so they are left out to compare the
    // order of the calls alone.
    for (auto& j : journal())
        if (j != "p.update") ran.push_back(j);
    EXPECT_EQ(ran, (std::vector<std::string>{"p.handler", "p.Bump", "p.Bump"}));
    EXPECT_FALSE(p.callPending<&Probe::Bump>());

    p.callLater<&Probe::Bump>(0.1);
    p.callLater<&Probe::Handler>(0.1);
    p.invoke("Bump", 0.1);
    p.cancelInvoke("Bump");  // the name reaches only the call by name
    EXPECT_TRUE(p.callPending<&Probe::Bump>());
    p.cancelCall<&Probe::Bump>();
    EXPECT_FALSE(p.callPending<&Probe::Bump>());
    EXPECT_TRUE(p.callPending<&Probe::Handler>());
    o.setActive(false);
    // Clearing after setActive drops the disable entry; the hidden object writes no updates, so
    // the handler's entry must stand alone.
    journal().clear();
    frames(6);
    EXPECT_EQ(p.counter, 2) << "cancelled by its function";
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.handler"})) << "hiding the object does not cancel it";

    o.setActive(true);
    p.callLater<&Probe::Bump>(0.1);
    p.cancelInvoke();
    EXPECT_FALSE(p.callPending<&Probe::Bump>());

    Object& q = world->createObject("Q");
    Probe& dying = probe(q, "q");
    dying.callLater<&Probe::Bump>(0.05);
    world->destroy(&q);
    journal().clear();
    frames(10);
    // Counts one entry instead of comparing the whole journal, because p is active again and
    // writes an update in these frames.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "q.Bump"), 0)
        << "a destroyed component's member calls never run";
}

TEST_F(Core, RoutinesWaitForSecondsAndFramesAndStopOnDeactivation) {
    Object& o = world->createObject("O");
    Probe& p = probe(o, "p");
    frames(1);
    journal().clear();
    p.startRoutine(p.Counting());
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.r0"}));
    // The routine ran up to its first wait inside startRoutine. Its 0.5 s wait is 30 frames, so
    // after 29 the last entry is still an update.
    frames(29);
    EXPECT_EQ(journal().back(), "p.update");
    frames(1);  // 0.5 s after the start
    // Being last in the journal also shows that a routine resumes after the component's update in
    // the same frame.
    EXPECT_EQ(journal().back(), "p.r1");
    frames(1);
    EXPECT_EQ(journal().back(), "p.r2");

    journal().clear();
    p.startRoutine(p.Counting());
    o.setActive(false);
    o.setActive(true);
    // Switching off and on again does not resume the routine: 60 frames are twice its wait, and r1
    // still never appears.
    frames(60);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "p.r1"), 0);
}

TEST_F(Core, EventsKeepOrderCopyOnRaiseRemoveLastMatchAndSkipDeadOwners) {
    Object& o = world->createObject("O");
    Probe& a = probe(o, "a");
    Probe& b = probe(o, "b");
    auto& e = probeEvent().in(*world);
    e.clear();
    e.raise();  // nobody listening: nothing happens
    e.add(&a, &Probe::Handler);
    e.add(&b, &Probe::Handler);
    e.add(&a, &Probe::Handler);
    journal().clear();
    e.raise();
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.handler", "b.handler", "a.handler"}));

    // Removing the first match instead would leave b before a, so the order below tells the two
    // apart.
    e.remove(&a, &Probe::Handler);  // the last of a's two
    journal().clear();
    e.raise();
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.handler", "b.handler"}));

    Object& tmp = world->createObject("T");
    Probe& dead = probe(tmp, "dead");
    e.add(&dead, &Probe::Handler);
    world->destroy(&tmp);
    frames(1);
    journal().clear();
    e.raise();
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.handler", "b.handler"}));
    // The dead owner's entry is no longer counted, so the size is back to the two live handlers.
    EXPECT_EQ(e.size(), 2u);
    e.clear();
}

TEST_F(Core, HandlerAddedDuringRaiseRunsFromTheNextRaise) {
    Object& o = world->createObject("O");
    Probe& a = probe(o, "a");
    Probe& b = probe(o, "b");
    Event<> e;
    // Go adds b's handler each time it runs. The list therefore grows by one per raise, while the
    // raise in progress keeps to its copy.
    struct Hook : Component {
        Event<>* ev;
        Probe* b;
        void Go() { ev->add(b, &Probe::Handler); }
    };
    auto* h = o.addComponent<Hook>();
    h->ev = &e;
    h->b = &b;
    e.add(h, &Hook::Go);
    e.add(&a, &Probe::Handler);
    journal().clear();
    e.in(*world).raise();
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.handler"}));
    journal().clear();
    e.in(*world).raise();  // b once: the copy of the second raise was taken before Go added it again
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.handler", "b.handler"}));
    journal().clear();
    e.in(*world).raise();
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.handler", "b.handler", "b.handler"}));
}

TEST_F(Core, TweensCompleteKillAndDieWithTarget) {
    Object& o = world->createObject("O");
    bool done = false;
    auto t = world->tweens().moveTo(o, {10, 0, 0}, 1.0).onComplete([&] { done = true; });
    EXPECT_GT(o.position().x, 0.0f) << "the first step applies at once";
    frames(30);
    EXPECT_GT(o.position().x, 5.0f) << "out-quad is past the middle at half time";
    EXPECT_FALSE(done);
    // The step applied on creation stands in for one of the 60 frames of a second, so 30 + 29 more
    // finish the move.
    frames(29);
    EXPECT_TRUE(done);
    EXPECT_EQ(o.position(), (Vec3{10, 0, 0}));

    bool killedDone = false;
    auto k = world->tweens().scaleTo(o, 0.5f, 1.0).onComplete([&] { killedDone = true; });
    frames(10);
    float mid = o.localScale().x;
    k.kill();
    frames(100);
    EXPECT_FALSE(killedDone);
    // Killing leaves the scale where the last step put it, with no jump to the target or back to
    // the start. Exact equality holds because nothing writes it any more.
    EXPECT_EQ(o.localScale().x, mid);

    Object& gone = world->createObject("Gone");
    bool goneDone = false;
    world->tweens().moveTo(gone, {1, 1, 0}, 0.5).onComplete([&] { goneDone = true; });
    world->destroy(&gone);
    frames(60);
    EXPECT_FALSE(goneDone);
    // The tween is dropped together with its target, not left running without an object.
    EXPECT_EQ(world->tweens().running(), 0u);
}

TEST_F(Core, TapsReachComponentsOfActiveObjectsOnly) {
    Object& o = world->createObject("O");
    o.addComponent<BoxCollider2D>();
    Probe& p = probe(o, "p");
    world->queueTap(o);
    // A queued tap is delivered during the next frame, so the count is read only after one has
    // run.
    frames(1);
    EXPECT_EQ(p.taps, 1);
    o.setActive(false);
    world->queueTap(o);
    frames(1);
    EXPECT_EQ(p.taps, 1);
}

}  // namespace
}  // namespace fl::test
