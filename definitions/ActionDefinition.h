#pragma once
// Game actions: the record of one raised action (`ActionData`), the definitions of the actions with the
// built-in ones, and the rule by which a quest's requirement accepts a raised action.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/util/BaseData.h"
#include "core/util/Ids.h"
#include "core/util/Record.h"

namespace zelko {

// One raised game action: the action definition's id and up to three arguments (-1: none).
struct ActionData {
  int32_t id = 0;
  int32_t arg1 = -1;
  int32_t arg2 = -1;
  int32_t arg3 = -1;

  ActionData() = default;
  explicit ActionData(int32_t id_, int32_t arg1_ = -1, int32_t arg2_ = -1, int32_t arg3_ = -1)
      : id(id_), arg1(arg1_), arg2(arg2_), arg3(arg3_) {}
  bool operator==(const ActionData&) const = default;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("arg1", arg1);
    v("arg2", arg2);
    v("arg3", arg3);
  }
};

ZELKO_JSON(ActionData)

enum class ActionParamType : int32_t {
  None = 0,
  Currency = 1,
  Item = 2,
  Chest = 3,
  Quest = 4,
  IntValue = 5,
  Enum = 6,
  QuestGroup = 7,
  Tutorial = 8,
};

class ActionDefinition : public BaseDefinition {
 public:
  static constexpr int32_t kLoginDay = 2004625552;
  static constexpr int32_t kUseCurrency = 1980997796;
  static constexpr int32_t kOpenChest = 234417996;
  static constexpr int32_t kCompleteQuestInGroup = 245162442;
  static constexpr int32_t kCompleteTutorial = 552188841;

  bool deletable = true;
  // What the arguments arg1, arg2, arg3 of this action's data are.
  std::array<ActionParamType, 3> paramTypes{ActionParamType::None, ActionParamType::None, ActionParamType::None};
  // For an `Enum` parameter, the id of its enumeration.
  std::array<int32_t, 3> enumTypes{0, 0, 0};

  ActionDefinition() = default;
  explicit ActionDefinition(std::string name) : BaseDefinition(std::move(name)) {}
  ZELKO_CLONE_DATA(ActionDefinition)

  static ActionData LoginDayAction();
  static ActionData UseCurrencyAction(CurrencyId currencyId);
  static ActionData OpenChestAction(ChestId chestId);
  static ActionData CompleteQuestAction(QuestGroupId questGroupId);
  static ActionData CompleteTutorial(TutorialId tutorialId);

  template <class V>
  void Fields(V& v) {
    BaseDefinition::Fields(v);
    v("deletable", deletable);
    v("paramTypes", paramTypes);
    v("enumTypes", enumTypes);
  }
};

ZELKO_JSON(ActionDefinition)

// One required argument: `content` is the value to reach, the id to match, or -1 for any.
class ActionParam {
 public:
  ActionParamType type = ActionParamType::None;
  int32_t content = 0;
  std::string enumType;

  bool Satify(int32_t value) const;

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("content", content);
    v("enumType", enumType);
  }
};

ZELKO_JSON(ActionParam)

// One required action with its three argument rules (for arg1, arg2, arg3).
class ActionDetail {
 public:
  int32_t id = -1;
  std::array<ActionParam, 3> actionParams{};

  ActionDetail() = default;
  explicit ActionDetail(const ActionDefinition& definition) : id(definition.id) {}

  // The three rules accept the three arguments of `data` (the action id is not compared).
  bool Satify(const ActionData& data) const;

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("actionParams", actionParams);
  }
};

ZELKO_JSON(ActionDetail)

class ActionRequire {
 public:
  ActionDetail action;
  int32_t count = 1;

  bool Satify(const ActionData& data) const { return action.Satify(data); }

  template <class V>
  void Fields(V& v) {
    v("action", action);
    v("count", count);
  }
};

ZELKO_JSON(ActionRequire)

// Met by any one of several actions; never by an empty list.
class ActionRequires {
 public:
  std::vector<ActionDetail> actions;
  int32_t count = 1;

  bool Satify(const ActionData& data) const;

  template <class V>
  void Fields(V& v) {
    v("actions", actions);
    v("count", count);
  }
};

ZELKO_JSON(ActionRequires)

}  // namespace zelko
