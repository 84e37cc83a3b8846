#pragma once
// Typed ids of definition records. They convert to and from a plain integer so `5` can be passed where a
// CurrencyId is expected; -1 stands for "none". The decimal text of the own id is also the observer scope
// of the record. In JSON a one-field id is a plain integer; a two-field id is an object with its field
// names, and reads a plain integer as its own id with the parent -1. Inside a record an id is read as
// the record is (a bad one fails a strict read with its path); alone (`j.get<CurrencyId>()`) a bad
// value is logged and reads as -1, and so does a missing field of the object form.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/util/Record.h"

namespace ids_detail {
inline size_t HashPair(int32_t a, int32_t b) {
  const uint64_t packed = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
  return std::hash<uint64_t>{}(packed);
}
}  // namespace ids_detail

#define ZELKO_ID_JSON(Name)                                                                            \
  void to_json(nlohmann::json& j, const Name& v);                                                     \
  void from_json(const nlohmann::json& j, Name& v);                                                   \
  bool json_read(const nlohmann::json& j, Name& v, const zelko::json_io::Reader& at,                  \
                 zelko::json_io::Exactly<Name>);

// One field: the id itself.
#define ZELKO_ID1(Name, field)                                                                        \
  struct Name {                                                                                       \
    int32_t field = 0;                                                                                \
    constexpr Name() = default;                                                                       \
    constexpr Name(int32_t value) : field(value) {}                                                   \
    constexpr operator int32_t() const { return field; }                                              \
    std::string ToString() const { return std::to_string(field); }                                   \
    constexpr bool operator==(const Name&) const = default;                                           \
    constexpr bool operator==(int32_t n) const { return field == n; }                                 \
  };                                                                                                  \
  ZELKO_ID_JSON(Name)                                                                                 \
  template <>                                                                                         \
  struct std::hash<Name> {                                                                            \
    size_t operator()(const Name& v) const noexcept { return std::hash<int32_t>{}(v.field); }         \
  };

// Two fields: the parent first (-1 when made from an integer), then the own id, which alone is used as
// integer and text. Equality compares both; comparing with an integer compares the own id.
#define ZELKO_ID2(Name, parent, own)                                                                  \
  struct Name {                                                                                       \
    int32_t parent = 0;                                                                               \
    int32_t own = 0;                                                                                  \
    constexpr Name() = default;                                                                       \
    constexpr Name(int32_t value) : parent(-1), own(value) {}                                         \
    constexpr Name(int32_t parent##_, int32_t own##_) : parent(parent##_), own(own##_) {}             \
    constexpr operator int32_t() const { return own; }                                                \
    std::string ToString() const { return std::to_string(own); }                                      \
    constexpr bool operator==(const Name&) const = default;                                           \
    constexpr bool operator==(int32_t n) const { return own == n; }                                   \
  };                                                                                                  \
  ZELKO_ID_JSON(Name)                                                                                 \
  template <>                                                                                         \
  struct std::hash<Name> {                                                                            \
    size_t operator()(const Name& v) const noexcept { return ids_detail::HashPair(v.parent, v.own); } \
  };

ZELKO_ID1(CurrencyId, id)
ZELKO_ID1(ItemDefinitionId, id)
ZELKO_ID2(ItemId, definitionId, id)
ZELKO_ID1(ItemRandomId, id)
ZELKO_ID1(QuestGroupId, groupId)
ZELKO_ID2(QuestId, groupId, id)
ZELKO_ID1(ActionId, id)
ZELKO_ID1(AchievementGroupId, groupId)
ZELKO_ID2(AchievementId, groupId, id)
ZELKO_ID1(ShopId, id)
ZELKO_ID1(ChestId, id)
ZELKO_ID1(IAPGroupId, id)
ZELKO_ID1(LocationId, id)
ZELKO_ID1(NavigationId, id)
ZELKO_ID1(NavigationPathId, id)
ZELKO_ID1(UserStatId, id)
ZELKO_ID1(UserAttributeId, id)
ZELKO_ID1(SpinId, id)
ZELKO_ID2(SpinItemId, spinId, id)
ZELKO_ID1(TutorialId, id)
ZELKO_ID2(TutorialStepId, tutorialId, stepId)
ZELKO_ID1(FeatureId, id)

// The one id held by reference: equality is identity, and each conversion from an integer makes a new
// object.
class IAPPackageId {
 public:
  int32_t groupId = 0;
  int32_t id = 0;

  IAPPackageId() = default;
  explicit IAPPackageId(int32_t value) : groupId(-1), id(value) {}
  IAPPackageId(int32_t groupId_, int32_t id_) : groupId(groupId_), id(id_) {}

  static std::shared_ptr<IAPPackageId> From(int32_t value) { return std::make_shared<IAPPackageId>(value); }

  operator int32_t() const { return id; }
  std::string ToString() const { return std::to_string(id); }
  bool operator==(const IAPPackageId& other) const { return this == &other; }
};

ZELKO_ID_JSON(IAPPackageId)

// A held package id is null in JSON when there is none.
template <>
struct nlohmann::adl_serializer<std::shared_ptr<IAPPackageId>> {
  static void to_json(nlohmann::json& j, const std::shared_ptr<IAPPackageId>& v);
  static void from_json(const nlohmann::json& j, std::shared_ptr<IAPPackageId>& v);
};
