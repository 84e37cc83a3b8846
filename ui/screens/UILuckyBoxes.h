#pragma once
// The board of lucky boxes: each tap on a closed box pays the board's price and reveals one of the
// board's prizes, drawn by weight among those not revealed yet, whose reward is granted with the same
// grant as the payment.
#include <memory>

#include "core/ui/BaseUIData.h"
#include "core/ui/UIListContainer.h"
#include "platform/Connection.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"
#include "player/UserGatcha.h"

namespace platform {
class Button;
}

namespace zelko {

class UICountDownTime;
class UIPrice;
class UIRewardDetail;

class UILuckyBox : public platform::Cloneable<UILuckyBox, BaseUIData<std::shared_ptr<zelko::LuckyBox>>> {
 public:
  platform::Ref<platform::Button> openButton;
  platform::Ref<UIRewardDetail> reward;
  platform::Ref<platform::GameObject> closeNode;
  platform::Ref<platform::GameObject> openedNode;
  platform::Event<UILuckyBox*> onBoxClicked;

  const std::shared_ptr<zelko::LuckyBox>& LuckyBox() const { return box_; }
  void SetData(std::shared_ptr<zelko::LuckyBox> box) override;
  // Draws the box again.
  void UpdateBoxOpened();

  // A press of the open button raises onBoxClicked.
  void Start() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  std::shared_ptr<zelko::LuckyBox> box_;
  struct Run {
    platform::Connection click;
  };
  platform::NotCopied<Run> run_;
};

class UILuckyBoxesController : public platform::Component {
 public:
  platform::Ref<platform::GameObject> boxContainer;
  platform::Ref<UIPrice> price;
  platform::Ref<UICountDownTime> countDownTime;  // optional
  std::shared_ptr<zelko::LuckyBoxes> luckyBoxes;
  std::shared_ptr<LuckyBoxesDetail> luckyBoxesDetail;
  bool opening = false;  // not read
  bool initialized = false;
  UIListContainer<std::shared_ptr<zelko::LuckyBox>, UILuckyBox> listContainer;

  virtual void OnBoxClicked(UILuckyBox* view);

  void Start() override;
  void OnEnable() override;
  // Authoring aid: the boxes sit under the controller itself, and the object's name.
  void Reset();

 protected:
  void UpdateBoxDetails();
};

}  // namespace zelko
