/*
 * Exercises the helpers that find, remove and postpone things on scene objects. Removal is
 * deferred: objects and components stay in place until the frame ends, so the tests look once
 * before Step and again after it. A missing object is logged and otherwise ignored, while a path
 * that leads nowhere stays quiet. The last test covers the component that carries its object over
 * a scene load.
 */
#include "core/util/SceneObjectExt.h"

#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

using platform::GameObject;

namespace {

class SceneObjects : public test_support::EngineTest {
 protected:
  // root with children a, b, c; b has a child "deep".
  GameObject* Tree() {
    root_ = GameObject::Create("root");
    for (const char* n : {"a", "b", "c"}) GameObject::Create(n, root_);
    // The lookup of b is dereferenced without a check, so the loop above has to create the
    // children first.
    GameObject::Create("deep", root_->transform().Find("b")->gameObject());
    return root_;
  }
  GameObject* root_ = nullptr;
};

TEST_F(SceneObjects, FindsDescendantsByNameOrPath) {
  Tree();
  EXPECT_EQ(SceneObjectExt::Find(root_, "b")->name(), "b");
  EXPECT_EQ(SceneObjectExt::Find(root_, "b/deep")->name(), "deep");
  EXPECT_EQ(SceneObjectExt::Find(root_, "deep"), nullptr) << "a name is a direct child";
  EXPECT_EQ(SceneObjectExt::Find(root_, "x"), nullptr);
  std::vector<std::string> names;
  for (auto* child : SceneObjectExt::FindAllChildren(root_)) names.push_back(child->name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  std::vector<std::string> viaTransform;
  // The transform form must give the same children in the same order, so its names are compared
  // with the first list.
  for (auto* t : TransformExtension::FindAllChildren(&root_->transform())) viaTransform.push_back(t->gameObject()->name());
  EXPECT_EQ(viaTransform, names);
}

TEST_F(SceneObjects, RemovingAllChildrenTakesEveryOneAtTheEndOfTheFrame) {
  // The passes cover the three ways in: by object, by a component on it, and by transform. Each
  // pass builds a new tree, because the one before has been emptied.
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    Tree();
    // The image merely serves as the component to pass in the second form.
    auto* holder = root_->AddComponent<platform::Image>();
    if (form == 0) SceneObjectExt::RemoveAllChildren(root_);
    if (form == 1) SceneObjectExt::RemoveAllChildren(holder);
    if (form == 2) TransformExtension::RemoveAllChildren(&root_->transform());
    EXPECT_EQ(root_->transform().childCount(), 3) << "deferred";
    Step();
    EXPECT_EQ(root_->transform().childCount(), 0);
    EXPECT_FALSE(root_->IsDestroyed());
  }
}

TEST_F(SceneObjects, RemoveChildByPathIsDeferredAndQuietWhenMissing) {
  Tree();
  TransformExtension::RemoveChild(&root_->transform(), "b/deep");
  // A path that matches nothing must not disturb the removal queued just before, nor log an error.
  TransformExtension::RemoveChild(&root_->transform(), "nothing");
  Step();
  EXPECT_EQ(SceneObjectExt::Find(root_, "b/deep"), nullptr);
  EXPECT_EQ(root_->transform().childCount(), 3);
  EXPECT_TRUE(log_.errors().empty());
}

TEST_F(SceneObjects, RemovingComponents) {
  auto* go = GameObject::Create("ui");
  go->AddComponent<platform::RectTransform>();
  go->AddComponent<platform::Image>();
  go->AddComponent<platform::Image>();
  go->AddComponent<platform::Text>();
  // An unusual position, so that the last check notices a transform that was reset as well as one
  // that was removed.
  go->transform().localPosition = {1, 2, 3};

  SceneObjectExt::RemoveComponent<platform::Image>(go);
  Step();
  EXPECT_EQ(go->GetComponents<platform::Image>().size(), 1u) << "only the first";

  SceneObjectExt::RemoveAllComponents<platform::Image>(go);
  Step();
  EXPECT_EQ(go->GetComponent<platform::Image>(), nullptr);
  EXPECT_NE(go->GetComponent<platform::Text>(), nullptr);

  // Without a type argument the RectTransform and the text go too. The plain transform is not in
  // the component list, so it survives with its position.
  SceneObjectExt::RemoveAllComponents(go);
  Step();
  EXPECT_TRUE(go->components().empty());
  EXPECT_EQ(go->transform().localPosition, platform::Vector3(1, 2, 3)) << "the transform stays";
  EXPECT_FALSE(go->IsDestroyed());
}

TEST_F(SceneObjects, DestroyTakesTheComponentsObject) {
  auto* go = GameObject::Create("doomed");
  auto* image = go->AddComponent<platform::Image>();
  platform::Ref<GameObject> ref(go);
  // Given a component, this destroys the whole object that owns it, not just the image.
  SceneObjectExt::Destroy(image);
  EXPECT_TRUE(ref);
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(SceneObjects, CallInNextFrameRunsOnceAFrameLater) {
  auto* go = GameObject::Create("caller");
  auto* c = go->AddComponent<platform::Image>();
  int calls = 0;
  SceneObjectExt::CallInNextFrame(c, [&] { ++calls; });
  // Zero here shows that the call is queued and not made on the spot.
  EXPECT_EQ(calls, 0);
  Step();
  EXPECT_EQ(calls, 1);
  Step();
  Step();
  EXPECT_EQ(calls, 1);
}

// Covers both ways of losing the owner before the call is due. One object is switched off and
// stays alive, the other is destroyed at once, so neither call can run in the next frame.
TEST_F(SceneObjects, CallInNextFrameIsDroppedWhenTheObjectGoesFirst) {
  auto* deactivated = GameObject::Create("off")->AddComponent<platform::Image>();
  auto* destroyed = GameObject::Create("gone")->AddComponent<platform::Image>();
  int calls = 0;
  SceneObjectExt::CallInNextFrame(deactivated, [&] { ++calls; });
  SceneObjectExt::CallInNextFrame(destroyed, [&] { ++calls; });
  deactivated->gameObject()->SetActive(false);
  platform::DestroyImmediate(destroyed->gameObject());
  Step();
  Step();
  EXPECT_EQ(calls, 0);
  // Being switched off cancels the call for good; it does not merely pause it.
  deactivated->gameObject()->SetActive(true);
  Step();
  EXPECT_EQ(calls, 0) << "not resumed after reactivation";
}

TEST_F(SceneObjects, MissingObjectsAreLoggedNotFollowed) {
  SceneObjectExt::Find(nullptr, "a");
  SceneObjectExt::FindAllChildren(nullptr);
  SceneObjectExt::Destroy(nullptr);
  SceneObjectExt::CallInNextFrame(nullptr, [] {});
  // The cast picks the overload for objects, since a bare nullptr would fit the component form as
  // well.
  SceneObjectExt::RemoveAllChildren(static_cast<GameObject*>(nullptr));
  SceneObjectExt::RemoveAllComponents(nullptr);
  SceneObjectExt::RemoveComponent<platform::Image>(nullptr);
  TransformExtension::RemoveChild(nullptr, "a");
  // Eight calls with a null object, one error for each.
  EXPECT_EQ(log_.errors().size(), 8u);
}

TEST_F(SceneObjects, DontDestroyKeepsItsObjectAcrossSceneLoads) {
  platform::SceneManager::RegisterScene("DontDestroyA", [] {});
  platform::SceneManager::RegisterScene("DontDestroyB", [] {});
  platform::SceneManager::LoadScene("DontDestroyA");
  // Both objects are made after the first scene has loaded, so they belong to it and the next load
  // would take them both.
  auto* kept = GameObject::Create("kept");
  kept->AddComponent<zelko::DontDestroy>();
  auto* other = GameObject::Create("other");
  platform::Ref<GameObject> keptRef(kept), otherRef(other);
  platform::SceneManager::LoadScene("DontDestroyB");
  EXPECT_TRUE(keptRef);
  // No Step is needed: the old scene's objects are gone when LoadScene returns.
  EXPECT_FALSE(otherRef);
}

}  // namespace
