/*
 * Checks that `Instantiate` copies a whole object tree with its components and that stored
 * templates are built on demand and stay asleep. The small component types stand for the ways a
 * component can take part: copied through the CRTP base, copied through the macro, copied with its
 * references remapped, or left out. `Coin` writes its wake calls to one shared list, from which
 * the template test reads who woke and with which field values.
 */
#include "platform/ObjectTemplate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {

// The list is static and lives across tests, so the fixture's `SetUp` has to empty it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Copied with its copy constructor through the CRTP base.
class Coin : public Cloneable<Coin> {
 public:
  int value = 1;
  std::string label;
  // The label is part of the entry, so the list also shows whether the fields had been copied
  // before the component woke.
  void Awake() override { Calls().push_back("Awake " + label); }
  void OnEnable() override { Calls().push_back("OnEnable " + label); }
};

// A copyable base and a derived class that copies through the macro.
class Part : public CopyableComponent {
 public:
  int size = 0;
};
class Wheel : public Part {
 public:
  float grip = 0;
  // Makes the copy a full `Wheel`, so that `grip` comes along with the `size` of the base.
  PLATFORM_CLONE_BY_COPY(Wheel)
};

// Points at parts of its own tree and at something outside it.
class Link : public Cloneable<Link> {
 public:
  Ref<GameObject> child;
  Coin* coin = nullptr;
  Ref<GameObject> outside;
  bool sawChildInAwake = false;
  // The copied fields still point into the original tree when this runs. `Map` turns a target
  // inside that tree into its counterpart and hands back one outside it unchanged, so every
  // reference can go through it without a check. A new reference field has to be added here, or
  // the copy would keep pointing at the original.
  void RemapReferences(const CloneMap& map) override {
    child = map.Map(child);
    coin = map.Map(coin);
    outside = map.Map(outside);
  }
  // True only if the references were remapped, and the child's components were in place, before
  // the copy woke.
  void Awake() override { sawChildInAwake = child && child->GetComponent<Coin>() != nullptr; }
};

// Cannot be copied: the copy goes without it.
class Plain : public Component {};

class ObjectTemplateTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Calls().clear();
  }
};

TEST_F(ObjectTemplateTest, ACopyHasTheWholeTreeWithItsSettingsAndComponents) {
  auto* root = GameObject::Create("Car");
  root->transform().localPosition = {1, 2, 3};
  root->transform().localScale = {2, 2, 2};
  root->layer = 5;
  root->tag = "Player";
  auto* body = GameObject::Create("Body", root);
  auto* wheelObject = GameObject::Create("Wheel", body);
  wheelObject->transform().localPosition = {4, 0, 0};
  auto* hidden = GameObject::Create("Hidden", root);
  hidden->SetActive(false);
  auto* wheel = wheelObject->AddComponent<Wheel>();
  wheel->size = 16;
  wheel->grip = 0.5f;
  auto* coin = root->AddComponent<Coin>();
  coin->value = 7;
  coin->set_enabled(false);
  root->AddComponent<Plain>();

  auto* copy = Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Car(Clone)");
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->transform().localPosition, Vector3(1, 2, 3));
  EXPECT_EQ(copy->transform().localScale, Vector3(2, 2, 2));
  EXPECT_EQ(copy->layer, 5);
  EXPECT_EQ(copy->tag, "Player");
  // The path starts below the copy's own root, and the result is a transform, not an object.
  auto* copiedWheelObject = copy->transform().Find("Body/Wheel");
  ASSERT_NE(copiedWheelObject, nullptr);
  EXPECT_EQ(copiedWheelObject->localPosition, Vector3(4, 0, 0));
  auto* copiedWheel = copiedWheelObject->gameObject()->GetComponent<Wheel>();
  ASSERT_NE(copiedWheel, nullptr);
  EXPECT_NE(copiedWheel, wheel);
  EXPECT_EQ(copiedWheel->size, 16);
  EXPECT_FLOAT_EQ(copiedWheel->grip, 0.5f);
  // The settings are equal but the identity is not: the copy has its own id and belongs to the
  // copied object.
  EXPECT_NE(copiedWheel->GetInstanceID(), wheel->GetInstanceID());
  EXPECT_EQ(copiedWheel->gameObject(), copiedWheelObject->gameObject());
  auto* copiedHidden = copy->transform().Find("Hidden");
  ASSERT_NE(copiedHidden, nullptr);
  // The inactive state of a child is copied as well, and an inactive child can still be found by
  // path.
  EXPECT_FALSE(copiedHidden->gameObject()->activeSelf());
  auto* copiedCoin = copy->GetComponent<Coin>();
  ASSERT_NE(copiedCoin, nullptr);
  EXPECT_EQ(copiedCoin->value, 7);
  EXPECT_FALSE(copiedCoin->enabled());
  // A component that cannot be copied is dropped with a message; the rest of the tree is copied
  // all the same.
  EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
  EXPECT_TRUE(log_.Contains("cannot be copied"));
  // The original is untouched.
  EXPECT_EQ(root->transform().Find("Body/Wheel")->gameObject()->GetComponent<Wheel>(), wheel);
}

TEST_F(ObjectTemplateTest, InnerReferencesPointIntoTheCopyAndTheCopyWakesWhole) {
  auto* root = GameObject::Create("Holder");
  auto* child = GameObject::Create("Child", root);
  auto* coin = child->AddComponent<Coin>();
  coin->label = "child";
  auto* other = GameObject::Create("Elsewhere");
  auto* link = root->AddComponent<Link>();
  link->child = Ref<GameObject>(child);
  link->coin = coin;
  link->outside = Ref<GameObject>(other);

  auto* copy = Instantiate(root);
  auto* copiedLink = copy->GetComponent<Link>();
  ASSERT_NE(copiedLink, nullptr);
  EXPECT_EQ(copiedLink->child.get(), copy->transform().Find("Child")->gameObject());
  EXPECT_EQ(copiedLink->coin, copy->transform().Find("Child")->gameObject()->GetComponent<Coin>());
  EXPECT_EQ(copiedLink->outside.get(), other);
  EXPECT_TRUE(copiedLink->sawChildInAwake);
}

TEST_F(ObjectTemplateTest, PlacementFormsAndComponentForm) {
  auto* parent = GameObject::Create("Parent");
  parent->transform().localPosition = {100, 0, 0};
  auto* original = GameObject::Create("Thing");
  original->transform().localPosition = {5, 5, 0};
  auto* coin = original->AddComponent<Coin>();

  auto* local = Instantiate(original, parent);
  EXPECT_EQ(local->parent(), parent);
  // With only a parent given, the local position is kept, so the copy lands at 105 on world x.
  EXPECT_EQ(local->transform().localPosition, Vector3(5, 5, 0));

  // Passing true keeps the world position instead: under a parent at x = 100 the local x becomes 5
  // - 100 = -95.
  auto* world = Instantiate(original, parent, true);
  EXPECT_EQ(world->transform().position(), Vector3(5, 5, 0));

  // A position passed in is a world position even when there is a parent, so the local x here is
  // -5100.
  auto* placed = Instantiate(original, Vector3{-5000, -5000, -5000}, Quaternion::identity(), parent);
  EXPECT_EQ(placed->transform().position(), Vector3(-5000, -5000, -5000));

  // Given a component, the call copies the whole object that owns it and returns the matching
  // component of the copy.
  Coin* copiedCoin = Instantiate(coin, parent);
  ASSERT_NE(copiedCoin, nullptr);
  EXPECT_NE(copiedCoin, coin);
  EXPECT_EQ(copiedCoin->gameObject()->parent(), parent);
}

TEST_F(ObjectTemplateTest, MissingOrDestroyedOriginalsAndParentsGiveNone) {
  EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
  auto* gone = GameObject::Create("Gone");
  auto* coin = gone->AddComponent<Coin>();
  // The shared pointers keep the memory alive, so the raw pointers can still be passed after
  // `DestroyImmediate`; what is tested is that the destroyed state is noticed.
  auto keepObject = gone->shared();  // destroyed, but still there to be passed in
  auto keepCoin = coin->shared_from_this();
  DestroyImmediate(gone);
  EXPECT_EQ(Instantiate(gone), nullptr);
  EXPECT_EQ(Instantiate(coin), nullptr);
  auto* original = GameObject::Create("Fine");
  auto* deadParent = GameObject::Create("DeadParent");
  auto keepParent = deadParent->shared();
  DestroyImmediate(deadParent);
  EXPECT_EQ(Instantiate(original, deadParent), nullptr);
  // One error for each refused call: the null, the destroyed object, the destroyed component and
  // the destroyed parent.
  EXPECT_EQ(log_.errors().size(), 4u);
}

TEST_F(ObjectTemplateTest, StoredTemplatesAreBuiltOnceNeverWakeAndComeBackAfterAReset) {
  int builds = 0;
  // Registering only stores the builder; the first `Load` runs it and later ones return the same
  // object. It refers to the local `builds`, and the registration outlives a reset, so it has to
  // be unregistered before the test ends.
  ObjectTemplates::Register("Prefabs/Gem", [&](GameObject* root) {
    ++builds;
    root->AddComponent<Coin>()->label = "template";
    GameObject::Create("Shine", root);
  });
  auto* gem = ObjectTemplates::Load("Prefabs/Gem");
  ASSERT_NE(gem, nullptr);
  // The object is named after the last part of its path.
  EXPECT_EQ(gem->name(), "Gem");
  EXPECT_TRUE(ObjectTemplates::IsTemplate(gem));
  EXPECT_EQ(ObjectTemplates::Load("Prefabs/Gem"), gem);
  EXPECT_EQ(builds, 1);
  Step();
  EXPECT_TRUE(Calls().empty());  // the template itself never wakes

  auto* copy = Instantiate(gem);
  EXPECT_FALSE(ObjectTemplates::IsTemplate(copy));
  EXPECT_TRUE(copy->activeInHierarchy());
  // The label set by the builder is already there in `Awake`, so the copy got its fields before it
  // woke.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake template", "OnEnable template"}));
  EXPECT_NE(copy->transform().Find("Shine"), nullptr);

  // The reset discards the built template but keeps its builder, so the next `Load` builds a
  // second time. The old `gem` pointer must not be used from here on.
  Application::Reset();
  auto* again = ObjectTemplates::Load("Prefabs/Gem");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(builds, 2);
  ObjectTemplates::Unregister("Prefabs/Gem");
  EXPECT_EQ(ObjectTemplates::Load("Prefabs/Gem"), nullptr);
}

TEST_F(ObjectTemplateTest, AFailingBuilderGivesNoTemplate) {
  // `Load` catches what the builder throws, logs its message and returns null, just as it returns
  // null for a path that was never registered.
  ObjectTemplates::Register("Prefabs/Broken", [](GameObject*) { throw std::runtime_error("no mesh"); });
  EXPECT_EQ(ObjectTemplates::Load("Prefabs/Broken"), nullptr);
  EXPECT_TRUE(log_.Contains("no mesh"));
  EXPECT_EQ(ObjectTemplates::Load("Prefabs/Nothing"), nullptr);
  ObjectTemplates::Unregister("Prefabs/Broken");
}

}  // namespace
