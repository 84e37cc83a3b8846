/*
 * Places the pointing hand and drives its animator through one bool for the tap and one for the
 * drag. PlayDrag only stores the two ends and puts the hand at the start; the movement itself is
 * made by OnDragStart. When that tween completes it fires the end trigger, puts the hand back and
 * clears onStartDrag, so that the next OnDragStart can move it again.
 */
#include "ui/tutorial/UITutorialHand.h"

#include "platform/Animator.h"
#include "platform/ui/RectTransform.h"
#include "platform/TweenUI.h"

namespace zelko {

platform::RectTransform* UITutorialHand::Rect() {
  if (!run_.rect.get() && gameObject()) run_.rect = platform::Ref<platform::RectTransform>(platform::RectTransform::Of(gameObject()));
  return run_.rect.get();
}

void UITutorialHand::ShowObjects() {
  if (auto* object = gameObject()) object->SetActive(true);
  if (auto* anim = animator.get())
    if (auto* object = anim->gameObject()) object->SetActive(true);
}

void UITutorialHand::Show(platform::Vector2 position) {
  if (auto* rect = Rect()) rect->set_anchoredPosition(position + anchorOffset);
  Play();
}

void UITutorialHand::Show(platform::Transform& target) {
  // A rectangle's position is brought up to date with its layout first.
  auto* targetRect = target.gameObject() ? target.gameObject()->GetComponent<platform::RectTransform>() : nullptr;
  const platform::Vector3 at = targetRect ? targetRect->position() : target.position();
  if (auto* rect = Rect()) rect->transform().set_position(at + platform::Vector3{positionOffset.x, positionOffset.y, 0});
  Play();
}

void UITutorialHand::Play() {
  ShowObjects();
  if (auto* anim = animator.get()) anim->SetBool(touchBoolKey, true);
}

void UITutorialHand::PlayDrag(platform::Vector2 from, platform::Vector2 to, float duration) {
  ShowObjects();
  if (auto* anim = animator.get()) anim->SetBool(dragBoolKey, true);
  // A drag still running would carry the hand to its old end, and an onStartDrag left true would
  // make OnDragStart ignore the new drag.
  run_.drag.Kill();
  onStartDrag = false;
  dragFrom = from;
  dragTo = to;
  dragDuration = duration;
  if (auto* rect = Rect()) rect->set_anchoredPosition(dragFrom + anchorOffset);
}

void UITutorialHand::OnDragStart() {
  if (onStartDrag) return;
  auto* rect = Rect();
  if (!rect) return;
  onStartDrag = true;
  const platform::Ref<UITutorialHand> self(this);
  // Both ends carry the same offset: from (0, 0) to (100, 0) with an anchorOffset of (10, 5), the
  // hand runs from (10, 5) to (110, 5) and returns to (10, 5).
  run_.drag = platform::UITweens::AnchorPos(*rect, dragTo + anchorOffset, dragDuration)
                  .SetEase(platform::Ease::Linear)
                  .OnComplete([self] {
                    auto* me = self.get();
                    if (!me) return;
                    if (auto* anim = me->animator.get()) anim->SetTrigger(me->dragEndTriggerKey);
                    if (auto* r = me->Rect()) r->set_anchoredPosition(me->dragFrom + me->anchorOffset);
                    me->onStartDrag = false;
                  });
}

void UITutorialHand::Hide() {
  run_.drag.Kill();
  onStartDrag = false;
  if (auto* object = gameObject()) object->SetActive(false);
  if (auto* anim = animator.get()) {
    // Show and PlayDrag each set one bool and clear neither, so without this the next gesture
    // would start with the previous one still switched on.
    anim->SetBool(dragBoolKey, false);
    anim->SetBool(touchBoolKey, false);
    if (auto* object = anim->gameObject()) object->SetActive(false);
  }
}

void UITutorialHand::RemapReferences(const platform::CloneMap& map) { animator = map.Map(animator); }

}  // namespace zelko
