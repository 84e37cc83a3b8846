/*
 * Creates the built-in actions and decides whether a raised action meets a requirement. The
 * factories put the subject's id in arg1 and leave the other arguments at -1; the check runs from
 * a list of actions to one action and down to its single arguments.
 */
#include "definitions/ActionDefinition.h"

#include "core/util/RecordJson.h"

namespace zelko {

ActionData ActionDefinition::LoginDayAction() { return ActionData(kLoginDay); }
ActionData ActionDefinition::UseCurrencyAction(CurrencyId currencyId) {
  return ActionData(kUseCurrency, currencyId, -1, -1);
}
ActionData ActionDefinition::OpenChestAction(ChestId chestId) { return ActionData(kOpenChest, chestId, -1, -1); }
ActionData ActionDefinition::CompleteQuestAction(QuestGroupId questGroupId) {
  return ActionData(kCompleteQuestInGroup, questGroupId, -1, -1);
}
ActionData ActionDefinition::CompleteTutorial(TutorialId tutorialId) {
  return ActionData(kCompleteTutorial, tutorialId, -1, -1);
}

bool ActionParam::Satify(int32_t value) const {
  switch (type) {
    case ActionParamType::None: return true;
    // A threshold, not a match: content 10 accepts 12 and refuses 9.
    case ActionParamType::IntValue: return value >= content;
    // For ids, -1 on either side accepts: a rule for any id, or an action raised without that
    // argument.
    default: return content == -1 || value == -1 || value == content;
  }
}

bool ActionDetail::Satify(const ActionData& data) const {
  // All three must accept; a rule left at type None lets its argument through.
  return actionParams[0].Satify(data.arg1) && actionParams[1].Satify(data.arg2) && actionParams[2].Satify(data.arg3);
}

bool ActionRequires::Satify(const ActionData& data) const {
  for (const auto& action : actions)
    if (action.Satify(data)) return true;
  return false;
}

ZELKO_JSON_DEFINE(ActionData)
ZELKO_JSON_DEFINE(ActionDefinition)
ZELKO_JSON_DEFINE(ActionParam)
ZELKO_JSON_DEFINE(ActionDetail)
ZELKO_JSON_DEFINE(ActionRequire)
ZELKO_JSON_DEFINE(ActionRequires)

}  // namespace zelko
