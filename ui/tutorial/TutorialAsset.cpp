/*
 * Finds tutorials and steps by scanning the asset's two lists from the front, and converts
 * 2-vectors to and from JSON for the zoom fields of a step. FindSteps returns a new list, but the
 * records in it are shared with the asset, so taking entries off the list leaves the asset as it
 * was.
 */
#include "ui/tutorial/TutorialAsset.h"

#include "core/util/RecordJson.h"
#include "platform/Asset.h"

namespace zelko {

namespace {
platform::AssetTypeRegistrar<TutorialAsset> registrar("TutorialAsset");
}  // namespace

nlohmann::json Vector2Field::Write(const platform::Vector2& v) const { return nlohmann::json{{"x", v.x}, {"y", v.y}}; }

bool Vector2Field::Read(const nlohmann::json& j, platform::Vector2& out, const json_io::Reader& at) const {
  if (!j.is_object()) return at.Bad(json_io::Mismatch{json_io::Expected::Map, j});
  // Parsed into a copy, so a failure changes nothing: from (1, 2), an x of 5 followed by an
  // unreadable y returns false and leaves (1, 2).
  platform::Vector2 read = out;
  for (auto [key, field] : {std::pair{"x", &read.x}, std::pair{"y", &read.y}}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (!json_io::detail::ReadFloat(*it, *field, at.At(key))) return false;
  }
  out = read;
  return true;
}

std::shared_ptr<TutorialDetail> TutorialAsset::FindTutorial(int32_t tutorialId) const {
  return data_detail::FirstById(tutorials, tutorialId);
}

std::vector<std::shared_ptr<TutorialStep>> TutorialAsset::FindSteps(int32_t tutorialId) const {
  std::vector<std::shared_ptr<TutorialStep>> found;
  for (const auto& step : steps)
    if (step && step->tutorialId == tutorialId) found.push_back(step);
  return found;
}

std::shared_ptr<TutorialStep> TutorialAsset::FindStep(int32_t stepId) const { return data_detail::FirstById(steps, stepId); }

std::shared_ptr<TutorialDetail> TutorialAsset::FindTutorialDependOn(int32_t tutorialId) const {
  for (const auto& tutorial : tutorials)
    if (tutorial && tutorial->dependOnTutorial == tutorialId) return tutorial;
  return nullptr;
}

ZELKO_JSON_DEFINE(TutorialDetail)
ZELKO_JSON_DEFINE(TutorialStep)
ZELKO_JSON_DEFINE(TutorialAsset)

}  // namespace zelko
