/*
 * Keeps one set of built-in feature objects and hands out references to its shared pointers, so a
 * change made through one accessor's result is seen by each holder.
 */
#include "definitions/FeatureConfig.h"

#include "core/util/RecordJson.h"

namespace zelko {

namespace {

// Members initialise in declaration order, so the four are made in this order whichever accessor
// is called first.
struct BuiltInFeatures {
  std::shared_ptr<FeatureConfig> onlineReward = Make("OnlineReward");
  std::shared_ptr<FeatureConfig> achievement = Make("Achievement");
  std::shared_ptr<FeatureConfig> arena = Make("Arena");
  std::shared_ptr<FeatureConfig> gatcha = Make("Gatcha");

  static std::shared_ptr<FeatureConfig> Make(const char* name) {
    auto feature = std::make_shared<FeatureConfig>(name);
    feature->canEditName = false;
    return feature;
  }
};

const BuiltInFeatures& BuiltIns() {
  // Built on the first call, and once even if threads race. The const freezes the pointers, not
  // the features behind them.
  static const BuiltInFeatures features;
  return features;
}

}  // namespace

const std::shared_ptr<FeatureConfig>& FeatureConfig::OnlineReward() { return BuiltIns().onlineReward; }
const std::shared_ptr<FeatureConfig>& FeatureConfig::Achievement() { return BuiltIns().achievement; }
const std::shared_ptr<FeatureConfig>& FeatureConfig::Arena() { return BuiltIns().arena; }
const std::shared_ptr<FeatureConfig>& FeatureConfig::Gatcha() { return BuiltIns().gatcha; }

ZELKO_JSON_DEFINE(FeatureConfig)
ZELKO_JSON_DEFINE(GameEvent)
ZELKO_JSON_DEFINE(LocationDefinition)
}  // namespace zelko
