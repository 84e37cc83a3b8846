#include "core/util/Ids.h"

#include <cmath>
#include <limits>

#include "platform/Log.h"

namespace ids_detail {

int32_t ReadInt(const nlohmann::json& j, const char* type, const char* field) {
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(v);
  } else if (j.is_number_unsigned()) {
    const auto v = j.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(v);
  } else if (j.is_number_float()) {
    const double v = j.get<double>();
    if (std::isfinite(v) && v == std::trunc(v) && v >= std::numeric_limits<int32_t>::min() &&
        v <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(v);
  }
  platform::Log::Error(std::string("Can not read ") + type + "." + field + " from " + j.dump());
  return -1;
}

namespace {
// The field of an object, or -1 when it is missing.
int32_t ReadField(const nlohmann::json& j, const char* type, const char* field) {
  auto it = j.find(field);
  return it == j.end() ? -1 : ReadInt(*it, type, field);
}
}  // namespace

}  // namespace ids_detail

#define ZELKO_ID1_JSON(Name, field)                                             \
  void to_json(nlohmann::json& j, const Name& v) { j = v.field; }               \
  void from_json(const nlohmann::json& j, Name& v) {                            \
    v.field = j.is_object() ? ids_detail::ReadField(j, #Name, #field)           \
                            : ids_detail::ReadInt(j, #Name, #field);            \
  }

#define ZELKO_ID2_JSON(Name, parent, own)                                       \
  void to_json(nlohmann::json& j, const Name& v) {                              \
    j = nlohmann::json{{#parent, v.parent}, {#own, v.own}};                     \
  }                                                                             \
  void from_json(const nlohmann::json& j, Name& v) {                            \
    if (j.is_object()) {                                                        \
      v.parent = ids_detail::ReadField(j, #Name, #parent);                      \
      v.own = ids_detail::ReadField(j, #Name, #own);                            \
    } else {                                                                    \
      v.parent = -1;                                                            \
      v.own = ids_detail::ReadInt(j, #Name, #own);                              \
    }                                                                           \
  }

ZELKO_ID1_JSON(CurrencyId, id)
ZELKO_ID1_JSON(ItemDefinitionId, id)
ZELKO_ID2_JSON(ItemId, definitionId, id)
ZELKO_ID1_JSON(ItemRandomId, id)
ZELKO_ID1_JSON(QuestGroupId, groupId)
ZELKO_ID2_JSON(QuestId, groupId, id)
ZELKO_ID1_JSON(ActionId, id)
ZELKO_ID1_JSON(AchievementGroupId, groupId)
ZELKO_ID2_JSON(AchievementId, groupId, id)
ZELKO_ID1_JSON(ShopId, id)
ZELKO_ID1_JSON(ChestId, id)
ZELKO_ID1_JSON(IAPGroupId, id)
ZELKO_ID1_JSON(LocationId, id)
ZELKO_ID1_JSON(NavigationId, id)
ZELKO_ID1_JSON(NavigationPathId, id)
ZELKO_ID1_JSON(UserStatId, id)
ZELKO_ID1_JSON(UserAttributeId, id)
ZELKO_ID1_JSON(SpinId, id)
ZELKO_ID2_JSON(SpinItemId, spinId, id)
ZELKO_ID1_JSON(TutorialId, id)
ZELKO_ID2_JSON(TutorialStepId, tutorialId, stepId)
ZELKO_ID1_JSON(FeatureId, id)
ZELKO_ID2_JSON(IAPPackageId, groupId, id)
