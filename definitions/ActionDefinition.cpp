#include "definitions/ActionDefinition.h"

#include "definitions/DataJson.h"

namespace zelko {

using json_io::Get;
using json_io::Put;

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
    case ActionParamType::IntValue: return value >= content;
    default: return content == -1 || value == -1 || value == content;
  }
}

bool ActionDetail::Satify(const ActionData& data) const {
  return actionParams[0].Satify(data.arg1) && actionParams[1].Satify(data.arg2) && actionParams[2].Satify(data.arg3);
}

bool ActionRequires::Satify(const ActionData& data) const {
  for (const auto& action : actions)
    if (action.Satify(data)) return true;
  return false;
}

void to_json(nlohmann::json& j, const ActionData& v) {
  j = nlohmann::json{{"id", v.id}, {"arg1", v.arg1}, {"arg2", v.arg2}, {"arg3", v.arg3}};
}

void from_json(const nlohmann::json& j, ActionData& v) {
  json_io::RequireObject(j);
  Get(j, "id", v.id);
  Get(j, "arg1", v.arg1);
  Get(j, "arg2", v.arg2);
  Get(j, "arg3", v.arg3);
}

void to_json(nlohmann::json& j, const ActionDefinition& v) {
  to_json(j, static_cast<const BaseDefinition&>(v));
  j["deletable"] = v.deletable;
  Put(j, "paramTypes", v.paramTypes);
  Put(j, "enumTypes", v.enumTypes);
}

void from_json(const nlohmann::json& j, ActionDefinition& v) {
  from_json(j, static_cast<BaseDefinition&>(v));
  Get(j, "deletable", v.deletable);
  Get(j, "paramTypes", v.paramTypes);
  Get(j, "enumTypes", v.enumTypes);
}

void to_json(nlohmann::json& j, const ActionParam& v) {
  j = nlohmann::json::object();
  Put(j, "type", v.type);
  j["content"] = v.content;
  j["enumType"] = v.enumType;
}

void from_json(const nlohmann::json& j, ActionParam& v) {
  json_io::RequireObject(j);
  Get(j, "type", v.type);
  Get(j, "content", v.content);
  Get(j, "enumType", v.enumType);
}

void to_json(nlohmann::json& j, const ActionDetail& v) {
  j = nlohmann::json::object();
  j["id"] = v.id;
  Put(j, "actionParams", v.actionParams);
}

void from_json(const nlohmann::json& j, ActionDetail& v) {
  json_io::RequireObject(j);
  Get(j, "id", v.id);
  Get(j, "actionParams", v.actionParams);
}

void to_json(nlohmann::json& j, const ActionRequire& v) {
  j = nlohmann::json::object();
  Put(j, "action", v.action);
  j["count"] = v.count;
}

void from_json(const nlohmann::json& j, ActionRequire& v) {
  json_io::RequireObject(j);
  Get(j, "action", v.action);
  Get(j, "count", v.count);
}

void to_json(nlohmann::json& j, const ActionRequires& v) {
  j = nlohmann::json::object();
  Put(j, "actions", v.actions);
  j["count"] = v.count;
}

void from_json(const nlohmann::json& j, ActionRequires& v) {
  json_io::RequireObject(j);
  Get(j, "actions", v.actions);
  Get(j, "count", v.count);
}

}  // namespace zelko
