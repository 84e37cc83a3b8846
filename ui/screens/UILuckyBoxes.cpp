/*
 * Draws a board of boxes and carries a tap on one of them through to its opening. Each box view
 * raises an event with itself as the argument; the controller binds that event when it fills the
 * rows, opens the box through the board, then redraws just the tapped view and the price. The rows
 * are filled again only when the gatcha holds another board than the one drawn last.
 */
#include "ui/screens/UILuckyBoxes.h"

#include "core/util/UICountDownTime.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "ui/widgets/UIPrice.h"
#include "ui/widgets/UIReward.h"

namespace zelko {

using platform::Ref;

// ---- UILuckyBox ----

void UILuckyBox::SetData(std::shared_ptr<zelko::LuckyBox> box) {
  box_ = std::move(box);
  const bool opened = box_ && box_->Opened();
  if (auto* button = openButton.get()) button->set_interactable(!opened);
  if (auto* node = closeNode.get()) node->SetActive(!opened);
  if (auto* node = openedNode.get()) node->SetActive(opened);
  // A closed or null box leaves the reward view untouched. Past this line box_ is not null,
  // because opened requires it.
  if (!opened) return;
  if (const auto config = box_->Config())
    if (auto* list = reward.get()) list->SetData(config->reward);
}

void UILuckyBox::UpdateBoxOpened() { SetData(box_); }

void UILuckyBox::Start() {
  if (run_.click.connected()) return;
  if (auto* button = openButton.get())
    run_.click = button->onClick.Connect([self = Ref<UILuckyBox>(this)] {
      if (UILuckyBox* view = self.get()) view->onBoxClicked(view);
    });
}

void UILuckyBox::RemapReferences(const platform::CloneMap& map) {
  openButton = map.Map(openButton);
  reward = map.Map(reward);
  closeNode = map.Map(closeNode);
  openedNode = map.Map(openedNode);
  // A copied view starts without handlers; otherwise a tap on the copy would also reach the
  // listeners of its source.
  onBoxClicked = platform::Event<UILuckyBox*>();
}

// ---- UILuckyBoxesController ----

void UILuckyBoxesController::Start() {
  UpdateBoxDetails();
  if (auto* gatcha = UserGatcha::Ins(); gatcha && countDownTime)
    countDownTime->StartWithDuration(static_cast<float>(gatcha->LastSeconds()));
  // An OnEnable that comes before this does nothing. Later ones look for a new board, but the
  // countdown is started only here.
  initialized = true;
}

void UILuckyBoxesController::OnEnable() {
  if (initialized) UpdateBoxDetails();
}

void UILuckyBoxesController::Reset() {
  auto* object = gameObject();
  if (!object) return;
  if (!boxContainer) boxContainer = Ref<platform::GameObject>(object);
  object->set_name("UILuckyBoxes");
}

void UILuckyBoxesController::UpdateBoxDetails() {
  auto* gatcha = UserGatcha::Ins();
  // Boards are compared by pointer, so opening a box on the same board does not refill the rows.
  if (!gatcha || !gatcha->LuckyBoxes() || gatcha->LuckyBoxes() == luckyBoxes) return;
  luckyBoxes = gatcha->LuckyBoxes();
  luckyBoxesDetail = luckyBoxes->Detail();
  platform::GameObject* container = boxContainer.get();
  if (!container) {
    platform::Log::Error("UILuckyBoxes: there is no box container");
    return;
  }
  listContainer.SetList(container, luckyBoxes->Boxes());
  const Ref<UILuckyBoxesController> self(this);
  for (const auto& ref : listContainer.UIList) {
    UILuckyBox* view = ref.get();
    if (!view) continue;
    // Emptied before adding: a view kept from an earlier board would otherwise hold two handlers,
    // and one tap would run OnBoxClicked twice.
    view->onBoxClicked = platform::Event<UILuckyBox*>();
    view->onBoxClicked.Add([self](UILuckyBox* clicked) {
      if (UILuckyBoxesController* board = self.get()) board->OnBoxClicked(clicked);
    });
  }
  if (auto* label = price.get(); label && luckyBoxesDetail) label->SetPrice(luckyBoxesDetail->cost);
}

void UILuckyBoxesController::OnBoxClicked(UILuckyBox* view) {
  if (!view || !view->LuckyBox() || !luckyBoxes) return;
  UIPrice* label = price.get();
  // The price view decides whether the user can pay, so without one no box opens.
  if (!label || !label->UserCanPay()) return;
  // The payment, the reveal and the prize are one grant of the player state.
  if (!luckyBoxes->OpenBox(*view->LuckyBox())) return;
  view->SetData(view->LuckyBox());
  // The balance moved: whether the next tap can be paid.
  label->UpdateUI();
}

}  // namespace zelko
