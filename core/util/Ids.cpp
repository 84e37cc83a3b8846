/*
 * Reads and writes the typed ids as JSON through two macros, one for ids with a single field and
 * one for ids with a parent. from_json builds its own Reader and hands over to json_read, which a
 * caller that has a Reader can use directly; both end in ReadPart, where a bad number becomes -1.
 * Shared package ids get a serializer of their own that adds null.
 */
#include "core/util/Ids.h"

#include <nlohmann/json.hpp>

#include "core/util/RecordJson.h"

namespace ids_detail {
namespace {

using zelko::json_io::Reader;

// One id field; a bad value reads as -1 (and fails a strict read).
void ReadPart(const nlohmann::json& j, int32_t& out, const Reader& at) {
  // Set on failure so that no earlier value of the id survives the read.
  if (!zelko::json_io::Read(j, out, at)) out = -1;
}

// The field of an object, or -1 when it is missing.
void ReadField(const nlohmann::json& j, const char* field, int32_t& out, const Reader& at) {
  const auto it = j.find(field);
  if (it == j.end()) {
    out = -1;
    return;
  }
  ReadPart(*it, out, at.At(field));
}

// The reader of an id on its own: problems are logged under the id's type and read as -1.
Reader Alone(const char* type) { return Reader(zelko::json_io::DesignFormat(), type, false); }

}  // namespace
}  // namespace ids_detail

// The # operator turns `field` into the JSON key: for QuestGroupId both 7 and {"groupId": 7} read
// as 7, while {"id": 7} gives -1. json_read returns true even after a bad value, because the -1 is
// already in place.
#define ZELKO_ID1_JSON(Name, field)                                                                  \
  void to_json(nlohmann::json& j, const Name& v) { j = v.field; }                                    \
  bool json_read(const nlohmann::json& j, Name& v, const zelko::json_io::Reader& at,                 \
                 zelko::json_io::Exactly<Name>) {                                                    \
    if (j.is_object())                                                                               \
      ids_detail::ReadField(j, #field, v.field, at);                                                 \
    else                                                                                             \
      ids_detail::ReadPart(j, v.field, at);                                                          \
    return true;                                                                                     \
  }                                                                                                  \
  void from_json(const nlohmann::json& j, Name& v) {                                                 \
    json_read(j, v, ids_detail::Alone(#Name), zelko::json_io::Exactly<Name>{});                      \
  }

// QuestId reads {"groupId": 2, "id": 5} as 2 and 5, and both {"id": 5} and a plain 5 as -1 and 5.
// The plain form sets the parent by hand because v can hold values from before the read. Writing
// uses the object form, which keeps the parent.
#define ZELKO_ID2_JSON(Name, parent, own)                                                            \
  void to_json(nlohmann::json& j, const Name& v) { j = nlohmann::json{{#parent, v.parent}, {#own, v.own}}; } \
  bool json_read(const nlohmann::json& j, Name& v, const zelko::json_io::Reader& at,                 \
                 zelko::json_io::Exactly<Name>) {                                                    \
    if (j.is_object()) {                                                                             \
      ids_detail::ReadField(j, #parent, v.parent, at);                                               \
      ids_detail::ReadField(j, #own, v.own, at);                                                     \
    } else {                                                                                         \
      v.parent = -1;                                                                                 \
      ids_detail::ReadPart(j, v.own, at);                                                            \
    }                                                                                                \
    return true;                                                                                     \
  }                                                                                                  \
  void from_json(const nlohmann::json& j, Name& v) {                                                 \
    json_read(j, v, ids_detail::Alone(#Name), zelko::json_io::Exactly<Name>{});                      \
  }

// The field names must match the members of the id types and double as JSON keys. Renaming one in
// a two-field id makes that part of data stored under the old name read as -1.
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

void nlohmann::adl_serializer<std::shared_ptr<IAPPackageId>>::to_json(nlohmann::json& j,
                                                                     const std::shared_ptr<IAPPackageId>& v) {
  // The leading :: picks the free function for the id itself; the unqualified name would find this
  // serializer's own member.
  if (v)
    ::to_json(j, *v);
  else
    j = nullptr;
}

void nlohmann::adl_serializer<std::shared_ptr<IAPPackageId>>::from_json(const nlohmann::json& j,
                                                                       std::shared_ptr<IAPPackageId>& v) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  // A new object is made, so other holders of the earlier one are untouched. As these ids compare
  // by identity, two reads of the same JSON are not equal.
  v = std::make_shared<IAPPackageId>();
  ::from_json(j, *v);
}
