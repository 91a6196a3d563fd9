#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/collider.h"
#include "platform/scene/node.h"
#include "platform/scene/node_registry.h"
#include "platform/scene/trigger_world.h"

namespace marivex {
namespace {

// Records what a node hears, and what its child looks like at that moment.
class Recorder : public ActivationListener {
 public:
  Recorder(Node& node, const Node* watched) : node_(node), watched_(watched) {
    node.AddActivationListener(this);
  }
  ~Recorder() { node_.RemoveActivationListener(this); }
  void OnActiveInHierarchyChanged(bool active) override {
    heard.push_back(active);
    if (watched_) watchedSeen.push_back(watched_->activeInHierarchy());
  }
  std::vector<bool> heard;
  std::vector<bool> watchedSeen;

 private:
  Node& node_;
  const Node* watched_;
};

TEST(NodeActivationTest, ActiveInHierarchyFollowsEveryAncestor) {
  NodeRegistry registry;
  Node& root = registry.Create("root");
  Node& middle = root.CreateChild("middle");
  Node& leaf = middle.CreateChild("leaf");
  Node& other = registry.Create("other");
  other.SetActive(false);

  struct Step {
    const char* what;
    void (*apply)(Node& root, Node& middle, Node& leaf, Node& other);
    bool middleActive, leafActive;
  };
  const Step steps[] = {
      {"all on", [](Node&, Node&, Node&, Node&) {}, true, true},
      {"root off", [](Node& r, Node&, Node&, Node&) { r.SetActive(false); }, false, false},
      {"leaf off under an off root", [](Node&, Node&, Node& l, Node&) { l.SetActive(false); },
       false, false},
      {"root on, leaf stays off", [](Node& r, Node&, Node&, Node&) { r.SetActive(true); }, true,
       false},
      {"leaf on", [](Node&, Node&, Node& l, Node&) { l.SetActive(true); }, true, true},
      {"middle moved under an off node",
       [](Node&, Node& m, Node&, Node& o) { m.SetParent(&o, true); }, false, false},
      {"that node on", [](Node&, Node&, Node&, Node& o) { o.SetActive(true); }, true, true},
      {"middle back to the top", [](Node&, Node& m, Node&, Node&) { m.SetParent(nullptr); }, true,
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply(root, middle, leaf, other);
    EXPECT_EQ(middle.activeInHierarchy(), step.middleActive);
    EXPECT_EQ(leaf.activeInHierarchy(), step.leafActive);
  }
  Node& born = other.CreateChild("born");
  EXPECT_TRUE(born.activeInHierarchy());
  other.SetActive(false);
  EXPECT_FALSE(other.CreateChild("born off").activeInHierarchy())
      << "a child made under an inactive node is inactive in the hierarchy";
}

TEST(NodeActivationTest, ListenersHearOnceAndSeeTheWholeSubtreeUpdated) {
  NodeRegistry registry;
  Node& root = registry.Create("root");
  Node& child = root.CreateChild("child");
  Node& grandchild = child.CreateChild("grandchild");
  Recorder atChild(child, &grandchild);
  Recorder atGrandchild(grandchild, nullptr);
  root.SetActive(false);
  root.SetActive(false);   // no change, nothing heard
  child.SetActive(false);  // already off in the hierarchy: nothing heard
  child.SetActive(true);
  root.SetActive(true);
  EXPECT_EQ(atChild.heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(atChild.watchedSeen, (std::vector<bool>{false, true}));
  EXPECT_EQ(atGrandchild.heard, (std::vector<bool>{false, true}));
}

TEST(NodeLookupTest, FindsByPathAndTag) {
  NodeRegistry registry;
  Node& controller = registry.Create("SplineController");
  controller.SetTag("SplineController");
  Node& sphere = controller.CreateChild("GameObject").CreateChild("Sphere");
  sphere.SetTag("Player");
  EXPECT_EQ(controller.Find("GameObject/Sphere"), &sphere);
  EXPECT_EQ(registry.Find("SplineController/GameObject/Sphere"), &sphere);
  EXPECT_EQ(controller.Find("GameObject/Nothing"), nullptr);
  EXPECT_EQ(controller.Find(""), nullptr);
  EXPECT_EQ(registry.FindWithTag("Player"), &sphere);
  controller.SetActive(false);
  EXPECT_EQ(registry.FindWithTag("Player"), nullptr) << "tags find active nodes only";
  EXPECT_EQ(controller.Find("GameObject/Sphere"), &sphere) << "paths find inactive ones too";
}

class TriggerTest : public testing::Test {
 protected:
  Collider& Box(const char* name, glm::vec3 at) {
    Node& node = registry.Create(name);
    node.SetPosition(at);
    Collider& box = node.Add<Collider>(world, BoxShape{{0, 0, 0}, glm::vec3(0.5f)});
    box.SetOnContactBegan([this, name](Collider& other) {
      contacts.push_back(std::string(name) + "<-" + other.node().name());
    });
    return box;
  }

  NodeRegistry registry;
  TriggerWorld world;
  std::vector<std::string> contacts;
};

TEST_F(TriggerTest, AMovingBallMeetsTheBoxItSweepsThroughOnce) {
  Box("box", {0, 0, 10});
  Node& ball = registry.Create("ball");
  Collider& sphere = ball.Add<Collider>(world, SphereShape{{0, 0, 0}, 0.5f});
  sphere.SetDynamic(true);
  world.Step();
  ball.SetPosition({0, 0, 20});  // far past the box in one step
  world.Step();
  world.Step();
  EXPECT_EQ(contacts, (std::vector<std::string>{"box<-ball"}));
}

TEST_F(TriggerTest, StandingBoxesNeverMeetButAMovingOneDoes) {
  Box("a", {0, 0, 0});
  Collider& b = Box("b", {0.5f, 0, 0});
  world.Step();
  EXPECT_TRUE(contacts.empty()) << "two standing colliders are not tested";
  b.SetDynamic(true);
  world.Step();
  EXPECT_EQ(contacts.size(), 2u) << "each side hears of the contact";
}

TEST_F(TriggerTest, AStandingColliderMovedWhileLiveIsMeasuredAgainWhenTeleported) {
  Collider& box = Box("box", {0, 0, 50});
  Node& ball = registry.Create("ball");
  ball.Add<Collider>(world, SphereShape{{0, 0, 0}, 0.5f}).SetDynamic(true);
  world.Step();
  box.node().SetPosition({0, 0, 0});  // onto the ball, while live
  box.Teleported();
  world.Step();
  EXPECT_EQ(contacts, (std::vector<std::string>{"box<-ball"}));
}

TEST_F(TriggerTest, AReactivatedObstacleStartsAFreshContact) {
  Collider& box = Box("box", {0, 0, 0});
  Node& ball = registry.Create("ball");
  ball.Add<Collider>(world, SphereShape{{0, 0, 0}, 0.5f}).SetDynamic(true);
  world.Step();
  box.node().SetActive(false);
  world.Step();
  box.node().SetPosition({0, 0, 0.2f});
  box.node().SetActive(true);
  world.Step();
  EXPECT_EQ(contacts, (std::vector<std::string>{"box<-ball", "box<-ball"}));
}

}  // namespace
}  // namespace marivex
