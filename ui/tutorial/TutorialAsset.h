#pragma once
// The tutorials of the game as design data: every tutorial and every step of every tutorial in one
// asset. The steps of one tutorial play in the order they stand in `steps`, whatever steps of other
// tutorials stand between them; a step is found by its own id alone, so step ids are unique across the
// asset. Scene components bind their reactions to single steps through TutorialStepHandler records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/util/BaseData.h"
#include "core/util/Ids.h"
#include "core/util/Record.h"
#include "definitions/DesignAsset.h"
#include "definitions/EngineRefs.h"
#include "platform/Math.h"
#include "platform/SceneEvent.h"

namespace zelko {

// A 2-vector kept as {"x": .., "y": ..}; a missing coordinate keeps its value.
struct Vector2Field {
  nlohmann::json Write(const platform::Vector2& v) const;
  bool Read(const nlohmann::json& j, platform::Vector2& out, const json_io::Reader& at) const;
};

class TutorialDetail : public BaseData {
 public:
  // The manager's skip button shows while this tutorial runs.
  bool allowSkip = false;
  // No focus highlight, and a tap on any other button than the focused one ends the tutorial.
  bool nonForce = false;
  // The tutorial that must have been played before a trigger starts this one; -1 for none.
  int32_t dependOnTutorial = -1;
  // Object templates of a UITutorialDialog and a UITutorialInstruction, copied when the tutorial starts.
  PrefabRef defaultDialog;
  PrefabRef defaultInstruction;
  // The tutorial's name in analytics.
  std::string trackingId;
  bool drawTable = false;

  TutorialDetail() = default;
  explicit TutorialDetail(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(TutorialDetail)

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("allowSkip", allowSkip);
    v("nonForce", nonForce);
    v("dependOnTutorial", dependOnTutorial);
    v("defaultDialog", defaultDialog);
    v("defaultInstruction", defaultInstruction);
    v("trackingId", trackingId);
    v("drawTable", drawTable);
  }
};

class TutorialStep : public BaseData {
 public:
  int32_t tutorialId = 0;
  // Seconds of game time between the step's begin and its content; touches are blocked meanwhile.
  float delayStart = 0;
  // A step with a title or a content is a dialog step.
  std::string dialogTitle;
  std::string dialogContent;
  // A dialog template of the step's own, copied for the step and destroyed when it hides.
  PrefabRef customDialog;
  // The instruction text of a step that is not a dialog step; empty hides the instruction.
  std::string instruction;
  PrefabRef customInstruction;
  bool showOverlay = true;
  bool showHandFocus = true;
  // Counts only with the hand, and never in a non-forced tutorial.
  bool showMaskedFocus = true;
  // A dialog step hides its dialog after closeAfterSeconds (real time); a step with neither dialog
  // nor focus target closes after that time.
  bool autoCloseStep = false;
  float closeAfterSeconds = 0;
  // Presses of the focused button the step takes; 0 and 1 both mean one.
  int32_t rewind = 0;
  // Stored as the tutorial's resume point when it begins.
  bool saveStep = false;
  // The next step begins as soon as this one closes.
  bool autoNextStep = true;
  int32_t eventTrigger = -1;
  // Without autoNextStep: the game action whose arrival begins the next step; -1 for none.
  int32_t actionTrigger = -1;
  // A focus target enabled only after the step began is still focused, latelyDelay (game time) later.
  bool latelyFocus = false;
  float latelyDelay = 0;
  // The focus takes its size at once instead of shrinking onto the target.
  bool skipZoomIn = false;
  bool overridePadding = false;
  platform::Vector2 zoomPadding{};
  bool overridePosOffset = false;
  platform::Vector2 zoomPosOffset{};
  bool overrideAnchorPosOffset = false;
  platform::Vector2 zoomAnchorPosOffset{};

  TutorialStep() = default;
  explicit TutorialStep(std::string name) : BaseData(std::move(name)) {}
  ZELKO_CLONE_DATA(TutorialStep)

  bool IsDialog() const { return !dialogTitle.empty() || !dialogContent.empty(); }

  template <class V>
  void Fields(V& v) {
    BaseData::Fields(v);
    v("tutorialId", tutorialId);
    v("delayStart", delayStart);
    v("dialogTitle", dialogTitle);
    v("dialogContent", dialogContent);
    v("customDialog", customDialog);
    v("instruction", instruction);
    v("customInstruction", customInstruction);
    v("showOverlay", showOverlay);
    v("showHandFocus", showHandFocus);
    v("showMaskedFocus", showMaskedFocus);
    v("autoCloseStep", autoCloseStep);
    v("closeAfterSeconds", closeAfterSeconds);
    v("rewind", rewind);
    v("saveStep", saveStep);
    v("autoNextStep", autoNextStep);
    v("eventTrigger", eventTrigger);
    v("actionTrigger", actionTrigger);
    v("latelyFocus", latelyFocus);
    v("latelyDelay", latelyDelay);
    v("skipZoomIn", skipZoomIn);
    v("overridePadding", overridePadding);
    v("zoomPadding", zoomPadding, Vector2Field{});
    v("overridePosOffset", overridePosOffset);
    v("zoomPosOffset", zoomPosOffset, Vector2Field{});
    v("overrideAnchorPosOffset", overrideAnchorPosOffset);
    v("zoomAnchorPosOffset", zoomAnchorPosOffset, Vector2Field{});
  }
};

// A reaction of a scene component to one step. Only the step id is compared.
struct TutorialStepHandler {
  TutorialStepId tutorialStep;
  // Each time the step is announced: when it begins and at each rewind.
  platform::SceneEvent<TutorialStep*> onEnter;
  // When the step closes.
  platform::SceneEvent<TutorialStep*> onExit;
};

class TutorialAsset : public DesignAsset<TutorialAsset> {
 public:
  std::vector<std::shared_ptr<TutorialDetail>> tutorials;
  std::vector<std::shared_ptr<TutorialStep>> steps;

  // Linear, first match; none when nothing matches.
  std::shared_ptr<TutorialDetail> FindTutorial(int32_t tutorialId) const;
  // A new list of the tutorial's steps in asset order.
  std::vector<std::shared_ptr<TutorialStep>> FindSteps(int32_t tutorialId) const;
  std::shared_ptr<TutorialStep> FindStep(int32_t stepId) const;
  // The first tutorial that depends on the given one.
  std::shared_ptr<TutorialDetail> FindTutorialDependOn(int32_t tutorialId) const;

  template <class V>
  void Fields(V& v) {
    v("tutorials", tutorials);
    v("steps", steps);
  }
};

ZELKO_JSON(TutorialDetail)
ZELKO_JSON(TutorialStep)
ZELKO_JSON(TutorialAsset)

}  // namespace zelko
