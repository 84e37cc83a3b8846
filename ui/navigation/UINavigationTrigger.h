/*
 * Declares a component that ties one button to one navigation id from creation to destruction;
 * disabling it does not end the connection.
 */
#pragma once
// Starts a navigation from a button.
#include "core/util/Ids.h"
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class Button;
}

class UINavigationTrigger : public platform::CopyableComponent {
 public:
  NavigationId navigationId;
  platform::Ref<platform::Button> navigationButton;

  // Navigates when navigationId is above 0.
  void OnClick();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  PLATFORM_CLONE_BY_COPY(UINavigationTrigger)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void Listen();
  struct Run {
    platform::Connection click;
  };
  // The connection belongs to this instance alone: a clone must start without one, since Listen
  // gives up when click is already connected.
  platform::NotCopied<Run> run_;
};
