#pragma once
// Leaderboard screens built in code over the in-process service: rows of a plain record view.
#include <string>

#include "leaderboard/LeaderboardFixture.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/leaderboard/UILeaderboardRecord.h"

namespace leaderboard_test {

class ScreensTest : public LeaderboardTest {
 protected:
  // A row template: a record view with rank, name and score labels, and a group opacity unless `bare`.
  static platform::GameObject* RowTemplate(platform::GameObject* parent, float height = 100, bool bare = false) {
    auto* row = platform::GameObject::Create("Row", parent);
    platform::RectTransform::Of(row)->set_sizeDelta({300, height});
    if (!bare) row->AddComponent<platform::CanvasGroup>();
    auto* view = row->AddComponent<zelko::UILeaderboardRecord>();
    view->rankText = platform::Ref<platform::Text>(platform::GameObject::Create("Rank", row)->AddComponent<platform::Text>());
    view->nameText = platform::Ref<platform::Text>(platform::GameObject::Create("Name", row)->AddComponent<platform::Text>());
    view->scoreText = platform::Ref<platform::Text>(platform::GameObject::Create("Score", row)->AddComponent<platform::Text>());
    row->SetActive(false);
    return row;
  }

  // A virtualised list `height` high on a new object, with a content and a row template.
  template <class List>
  static List* MakeList(float height, float rowSize = 100, float spacing = 0, bool bareRows = false,
                        platform::GameObject* parent = nullptr, bool startActive = true) {
    auto* object = platform::GameObject::Create("List", parent);
    if (!startActive) object->SetActive(false);
    platform::RectTransform::Of(object)->set_sizeDelta({300, height});
    auto* list = object->AddComponent<List>();
    list->content = platform::Ref<platform::RectTransform>(
        platform::RectTransform::Of(platform::GameObject::Create("Content", object)));
    list->parameters.rowTemplate = platform::Ref<platform::GameObject>(RowTemplate(object, rowSize, bareRows));
    list->parameters.defaultRowSize = rowSize;
    list->parameters.spacing = spacing;
    return list;
  }

  std::string LastTarget(const std::string& action) const {
    std::string target;
    for (const auto& seen : service_->Seen())
      if (seen.target.rfind("/leaderboard/" + action + "?", 0) == 0) target = seen.target;
    return target;
  }

  // Whether every request sent so far was answered: the service records a request when it answers.
  template <class F>
  bool Until(F&& condition) {
    return test_support::StepUntil(std::forward<F>(condition));
  }
};

}  // namespace leaderboard_test
