#pragma once
// The in-app update's download progress: the indicator's targets show only while the update is
// downloading, and the indicator follows the download. Listens from its start to its destruction.
#include "platform/Connection.h"
#include "platform/GameObject.h"
#include "platform/NotCopied.h"
#include "platform/ObjectTemplate.h"

namespace platform {
class ProgressIndicator;
struct AppUpdateRequest;
}

class UIGameUpdateProgressor : public platform::CopyableComponent {
 public:
  platform::Ref<platform::ProgressIndicator> progressor;

  void OnUpdateProgress(const platform::AppUpdateRequest& request);

  void Start() override;
  void OnDestroy() override;
  PLATFORM_CLONE_BY_COPY(UIGameUpdateProgressor)
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void ShowTargets(bool show);
  struct Run {
    platform::Connection progress;
  };
  platform::NotCopied<Run> run_;
};
