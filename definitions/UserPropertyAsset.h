#pragma once
// The player's own properties: the stats and attributes that the player profile holds, and stat
// definitions by id for the other design data.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/util/Record.h"
#include "definitions/BaseObjectDefinition.h"
#include "definitions/DesignAsset.h"

namespace zelko {

class UserPropertyDefinition : public BaseObjectDefinition {
 public:
  static constexpr const char* kVip = "Vip";
  static constexpr const char* kName = "Name";
  static constexpr const char* kUserId = "UserId";
  static constexpr const char* kLanguage = "Language";

  UserPropertyDefinition() = default;
  explicit UserPropertyDefinition(std::string name) : BaseObjectDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(UserPropertyDefinition)

  // For a new asset: seeds the built-in properties (stat "Vip"; attributes "UserId", "Name",
  // "Language"), none deletable, and rebuilds the editing view; true. False and no change when the
  // stat list is not empty.
  bool Init();
};

ZELKO_JSON(UserPropertyDefinition)

class UserPropertyAsset : public DesignAsset<UserPropertyAsset> {
 public:
  std::shared_ptr<UserPropertyDefinition> properties = std::make_shared<UserPropertyDefinition>();

  // The stat of `properties` with that id; every answer is kept, a miss included.
  std::shared_ptr<StatDefinition> FindStat(int32_t statId);

  template <class V>
  void Fields(V& v) {
    v("properties", properties);
  }

 private:
  std::unordered_map<int32_t, std::shared_ptr<StatDefinition>> statCache_;
};

ZELKO_JSON(UserPropertyAsset)

}  // namespace zelko
