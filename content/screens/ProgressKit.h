#pragma once
// What the stat progress and battle pass development screens share: a claimable reward node (the
// reward's icon and amount over a claim button, a "Claimed" and a "Locked" mark), a vertical
// virtualised list area with its rows' template, and a horizontal bar.
#include <string>

#include "content/SceneBuild.h"
#include "content/screens/ScreenKit.h"
#include "platform/ui/Image.h"
#include "ui/widgets/UIBaseRewardNode.h"
#include "ui/widgets/UIReward.h"

namespace content::kit {

// A reward node of `size` at `left`, `top` in `parent`, of class Node (a UIBaseRewardNode).
template <class Node>
Node* RewardNode(const std::string& name, platform::GameObject* parent, float left, float top, platform::Vector2 size);

// A chip of a choice: gold while chosen, muted otherwise.
void MarkChosen(platform::Button* chip, bool chosen);

// A filled bar across `size`: its dark track and the fill (returned), horizontal from the left.
platform::Image* Bar(const std::string& name, platform::GameObject* parent, float left, float top, platform::Vector2 size);

}  // namespace content::kit

namespace content::kit {

template <class Node>
Node* RewardNode(const std::string& name, platform::GameObject* parent, float left, float top, platform::Vector2 size) {
  using platform::GameObject;
  using platform::Ref;
  auto* object = GameObject::Create(name, parent);
  TopLeft(object, left, top, size);
  AddImage(object, "w_row", {0.07f, 0.09f, 0.22f, 1});
  object->SetActive(false);
  auto* node = object->AddComponent<Node>();
  auto* list = GameObject::Create("Reward", object);
  TopLeft(list, 0, 6, {size.x, size.y - 56});
  auto* piece = GameObject::Create("Piece", list);
  TopLeft(piece, 0, 0, {size.x, size.y - 56});
  auto* view = piece->AddComponent<zelko::UIReward>();
  auto* icon = GameObject::Create("Icon", piece);
  TopLeft(icon, 14, (size.y - 56 - 44) / 2, {44, 44});
  view->icon = Ref<platform::Image>(AddImage(icon, ""));
  view->icon->preserveAspect = true;
  view->amountText = Ref<platform::Text>(Caption("Amount", piece, 64, 0, {size.x - 70, size.y - 56}, "", 28,
                                                 platform::TextAnchor::MiddleLeft, kInk));
  view->prefixX = true;
  node->reward = Ref<zelko::UIRewardDetail>(list->AddComponent<zelko::UIRewardDetail>());
  const float markTop = size.y - 50;
  node->claimButton = Ref<platform::Button>(Pill("Claim", object, 10, markTop, {size.x - 20, 42}, "Claim"));
  node->claimNode = Ref<GameObject>(node->claimButton->gameObject());
  node->claimedNode = Ref<GameObject>(Caption("Claimed", object, 0, markTop, {size.x, 42}, "<b>Claimed</b>", 26,
                                              platform::TextAnchor::MiddleCenter, {0.45f, 0.85f, 0.5f, 1})
                                          ->gameObject());
  node->lockedNode = Ref<GameObject>(
      Caption("Locked", object, 0, markTop, {size.x, 42}, "Locked", 26, platform::TextAnchor::MiddleCenter, kMuted)
          ->gameObject());
  node->set_Unlocked(false);
  node->set_CanClaim(false);
  node->set_Claimed(false);
  object->SetActive(true);
  return node;
}

}  // namespace content::kit
