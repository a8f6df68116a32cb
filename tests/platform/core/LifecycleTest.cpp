/*
 * Checks the order of lifecycle hooks, activation, deferred destruction, lookup and copying.
 * Recorder writes a line to the shared gLog from its hooks, and a test clears the log, does one
 * thing or runs one frame, then compares the lines exactly. Created and enabled run as soon as an
 * object is active, started waits for the next frame, and destruction waits for the end of one.
 * Killer and Waker change other objects from inside the update pass, to show what happens to a
 * pass already under way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

using namespace engine;

namespace {

// Shared by the behaviours of a test so that their hooks appear in one order. It outlives the
// engine, so SetUp() empties it.
std::vector<std::string> gLog;

// Logs its hooks as id.hook. logFrames silences just the fixed, update and late lines, so tests
// with many recorders can still follow creation and destruction. The id travels with a copy, so a
// clone logs under the same name.
class Recorder : public Cloneable<Recorder, Behaviour> {
  public:
    explicit Recorder(std::string id = "r") : id_(std::move(id)) { method("Ping", &Recorder::ping); }
    void ping() { gLog.push_back(id_ + ".Ping"); }

    std::string id_;
    bool logFrames = true;

  protected:
    void onCreated() override { gLog.push_back(id_ + ".created"); }
    void onEnabled() override { gLog.push_back(id_ + ".enabled"); }
    void onStarted() override { gLog.push_back(id_ + ".started"); }
    void onFixedUpdate() override {
        if (logFrames) gLog.push_back(id_ + ".fixed");
    }
    void onUpdate() override {
        if (logFrames) gLog.push_back(id_ + ".update");
    }
    void onLateUpdate() override {
        if (logFrames) gLog.push_back(id_ + ".late");
    }
    void onDisabled() override { gLog.push_back(id_ + ".disabled"); }
    void onDestroyed() override { gLog.push_back(id_ + ".destroyed"); }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { gLog.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, OrderFromCreationToDestruction) {
    GameObject* o = GameObject::create("A");
    o->addComponent<Recorder>("a");
    // No frame has run yet: adding a component to an active object calls these two hooks right
    // away, while started is left for the first frame.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.created", "a.enabled"}));
    gLog.clear();

    engine.frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.started", "a.fixed", "a.update", "a.late"}));
    gLog.clear();

    o->setActive(false);
    // A frame with the object switched off adds nothing to the log. Coming back gives enabled
    // again, but not a second created.
    engine.frame(0.02f);
    o->setActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.disabled", "a.enabled"}));
    gLog.clear();

    GameObject::destroy(o);
    EXPECT_TRUE(gLog.empty()) << "destruction waits for the end of the frame";
    // The Ref can still be taken after destroy(), since the object lives until the frame ends.
    Ref<GameObject> ref(o);
    engine.frame(0.0f);
    EXPECT_FALSE(ref.alive());
    // Asked for before the frame: no more frame calls, then disabled and destroyed at its end.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.disabled", "a.destroyed"}));
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallsAndAreCreatedWhenFirstShown) {
    GameObject* page = GameObject::create("Page");
    page->setActive(false);
    // Added to an inactive object, so not even created runs until the page is first shown.
    page->addComponent<Recorder>("p");
    engine.frame(0.02f);
    EXPECT_TRUE(gLog.empty());

    page->setActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.created", "p.enabled"}));
    gLog.clear();
    // A frame of zero length has no fixed step, which is why fixed is missing from the expected
    // lines.
    engine.frame(0.0f);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.started", "p.update", "p.late"}));
}

TEST_F(LifecycleTest, ChildFollowsParentActivation) {
    GameObject* parent = GameObject::create("Parent");
    GameObject* child = GameObject::create("Child", &parent->transform());
    child->addComponent<Recorder>("c");
    gLog.clear();
    // Only the parent is switched. The child keeps its own flag, so it comes back by itself when
    // the parent does.
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(GameObject::find("Child"), nullptr);
    parent->setActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.disabled", "c.enabled"}));
}

TEST_F(LifecycleTest, BuildScopeHoldsHooksUntilFieldsAreSet) {
    Recorder* r = nullptr;
    {
        // The hooks are held back until this scope ends, which lets the caller set fields that
        // created and enabled will read. The log proves it by showing the new id.
        Engine::BuildScope scope(engine);
        r = GameObject::create("A")->addComponent<Recorder>("x");
        EXPECT_TRUE(gLog.empty());
        r->id_ = "set";
    }
    EXPECT_EQ(gLog, (std::vector<std::string>{"set.created", "set.enabled"}));
}

// An update that destroys another object: the victim gets no more calls, the loop goes on.
class Killer : public Behaviour {
  public:
    // Has no copy to offer; the test never instantiates this object.
    std::unique_ptr<Component> clone() const override { return nullptr; }
    GameObject* victim = nullptr;
    int updates = 0;

  protected:
    void onUpdate() override {
        ++updates;
        if (victim) {
            GameObject::destroy(victim);
            victim = nullptr;
        }
    }
};

TEST_F(LifecycleTest, DestroyingAnObjectDuringAnotherUpdate) {
    GameObject* k = GameObject::create("Killer");
    auto* killer = k->addComponent<Killer>();
    // Created after the killer, so its update would come later in the same pass; the test depends
    // on that order.
    GameObject* v = GameObject::create("Victim");
    auto* rec = v->addComponent<Recorder>("v");
    GameObject* vChild = GameObject::create("VictimChild", &v->transform());
    Ref<GameObject> childRef(vChild);
    killer->victim = v;
    (void)rec;
    gLog.clear();
    engine.frame(0.0f);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "v.update"), 0) << "destroyed this frame: skipped";
    // The victim still lives through the rest of the frame and is destroyed at its end, which
    // makes this the last line.
    EXPECT_EQ(gLog.back(), "v.destroyed");
    EXPECT_FALSE(childRef.alive()) << "children die with their parent";
    // Victim and child are both gone, leaving the killer.
    EXPECT_EQ(engine.objectCount(), 1u);
    engine.frame(0.0f);
    EXPECT_EQ(killer->updates, 2);
}

// Switches an object on from its update, once.
class Waker : public Behaviour {
  public:
    std::unique_ptr<Component> clone() const override { return nullptr; }
    GameObject* sleeper = nullptr;

  protected:
    void onUpdate() override {
        // Logged before the wake-up, so that the hooks of the woken object appear after this line.
        gLog.push_back("waker.update");
        if (sleeper) sleeper->setActive(true);
        sleeper = nullptr;
    }
};

TEST_F(LifecycleTest, UpdatesKeepTheirOrderAsBehavioursDieAndOneSwitchedOnMidPassRunsInIt) {
    // Created first, so its update runs ahead of the recorders'.
    GameObject* w = GameObject::create("Waker");
    auto* waker = w->addComponent<Waker>();
    std::vector<Recorder*> recs;
    for (int i = 0; i < 24; ++i) {
        auto* r =
            GameObject::create("R" + std::to_string(i))->addComponent<Recorder>("r" + std::to_string(i));
        // Silenced while the list is being thinned; the survivors are switched back on later.
        r->logFrames = false;
        recs.push_back(r);
    }
    engine.frame(0.0f);
    // Most die, some objects at once and two behaviours alone (the gaps are closed after the
    // frame), and one of the survivors is switched off.
    for (int i = 0; i < 24; ++i) {
        if (i == 5 || i == 13 || i == 20) continue;
        // Indexes 0, 7, 14 and 21 lose just their behaviour while the object stays; the other 17
        // go with their object. Recorders 5, 13 and 20 remain.
        if (i % 7 == 0)
            GameObject::destroy(static_cast<Component*>(recs[static_cast<size_t>(i)]));
        else
            GameObject::destroy(recs[static_cast<size_t>(i)]->gameObject());
    }
    recs[13]->gameObject()->setActive(false);
    // This frame carries out the destructions, so the next one runs on what is left.
    engine.frame(0.0f);
    // Recorder 13 may log again too, although it is off. Its absence from the next log therefore
    // comes from being inactive.
    for (int i : {5, 13, 20}) recs[static_cast<size_t>(i)]->logFrames = true;
    gLog.clear();
    engine.frame(0.0f);
    EXPECT_EQ(gLog,
              (std::vector<std::string>{"waker.update", "r5.update", "r20.update", "r5.late", "r20.late"}));
    // Switched on by the waker, earlier in the same pass: it updates in that pass.
    waker->sleeper = recs[13]->gameObject();
    gLog.clear();
    engine.frame(0.0f);
    // Recorder 13 returns to its old place between 5 and 20 and is not put at the end, in the
    // update pass and in the late pass alike.
    EXPECT_EQ(gLog, (std::vector<std::string>{"waker.update", "r13.enabled", "r5.update", "r13.update",
                                              "r20.update", "r5.late", "r13.late", "r20.late"}));
}

// Lookup by name skips inactive objects, so two objects of the same name count as one while the
// second is off. The name need not be unique.
TEST_F(LifecycleTest, FindByNameSeesOnlyActiveObjects) {
    GameObject* a = GameObject::create("Coin");
    GameObject* b = GameObject::create("Coin");
    GameObject::create("Other");
    b->setActive(false);
    EXPECT_EQ(GameObject::find("Coin"), a);
    EXPECT_EQ(GameObject::findAll("Coin").size(), 1u);
    b->setActive(true);
    EXPECT_EQ(GameObject::findAll("Coin").size(), 2u);
    a->setTag("Hydrant");
    EXPECT_EQ(GameObject::findWithTag("Hydrant"), a);
}

TEST_F(LifecycleTest, InstantiateCopiesTheTreeWithFreshLifecycles) {
    GameObject* tpl = GameObject::create("Template");
    tpl->setTag("Person");
    tpl->transform().setPosition({1, 2, 3});
    tpl->addComponent<Recorder>("t")->logFrames = false;
    GameObject::create("Leg", &tpl->transform())->transform().setLocalPosition({0, -1, 0});
    // Drops the template's own lines, so what follows comes from the copy.
    gLog.clear();
    GameObject* copy = GameObject::instantiate(*tpl);
    EXPECT_NE(copy, tpl);
    EXPECT_EQ(copy->tag(), "Person");
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
    ASSERT_EQ(copy->transform().childCount(), 1);
    // The leg keeps its local offset under the copied root: (1, 2, 3) + (0, -1, 0) = (1, 1, 3).
    EXPECT_EQ(copy->transform().child(0)->position(), glm::vec3(1, 1, 3));
    EXPECT_EQ(gLog, (std::vector<std::string>{"t.created", "t.enabled"}));
    ASSERT_NE(copy->getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(copy->sendMessage("Ping")) << "method table survives the copy";
    EXPECT_EQ(gLog.back(), "t.Ping");
}

}  // namespace
