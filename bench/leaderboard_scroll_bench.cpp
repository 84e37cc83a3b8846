// Scrolling a board of 10,000 rows in the recycled list of the leaderboard screens: the cost of one
// frame that moves the list by a few rows, and the row views it made (a screenful, not 10,000),
// beside the plain loop that writes the same rows into a screenful of labels, and an empty frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/leaderboard/UILeaderboardRankUpList.h"
#include "ui/leaderboard/UILeaderboardRecord.h"

namespace {

constexpr int kRows = 10000;
constexpr float kRowSize = 90;
constexpr float kViewHeight = 600;
constexpr float kStep = 3.5f * kRowSize;  // a fast fling: three and a half rows a frame

platform::Text* AddLabel(platform::GameObject* parent, const char* name) {
  return platform::GameObject::Create(name, parent)->AddComponent<platform::Text>();
}

zelko::UILeaderboardRankUpList* MakeBoard() {
  platform::Application::Reset();
  auto* object = platform::GameObject::Create("Board");
  platform::RectTransform::Of(object)->set_sizeDelta({560, kViewHeight});
  auto* list = object->AddComponent<zelko::UILeaderboardRankUpList>();
  list->content = platform::Ref<platform::RectTransform>(
      platform::RectTransform::Of(platform::GameObject::Create("Content", object)));
  auto* row = platform::GameObject::Create("Row", object);
  row->AddComponent<platform::CanvasGroup>();
  auto* view = row->AddComponent<zelko::UILeaderboardRecord>();
  view->rankText = platform::Ref<platform::Text>(AddLabel(row, "Rank"));
  view->nameText = platform::Ref<platform::Text>(AddLabel(row, "Name"));
  view->scoreText = platform::Ref<platform::Text>(AddLabel(row, "Score"));
  row->SetActive(false);
  list->parameters.rowTemplate = platform::Ref<platform::GameObject>(row);
  list->parameters.defaultRowSize = kRowSize;
  list->parameters.spacing = 6;
  platform::Application::Step(1.0 / 60.0);
  auto rows = std::make_shared<std::vector<zelko::LeaderboardScore>>();
  for (int i = 0; i < kRows; ++i) {
    zelko::LeaderboardScore s("u" + std::to_string(i), "Player " + std::to_string(i),
                              static_cast<uint64_t>(kRows - i) * 1000, "");
    s.rank = i + 1;
    rows->push_back(s);
  }
  list->SetScores(rows, kRows);
  return list;
}

// One frame: the list moves by kStep (back to the top at the end) and shows its rows.
void BM_ScrollTenThousandRows(benchmark::State& state) {
  auto* list = MakeBoard();
  for (auto _ : state) {
    float next = list->ScrollPosition() + kStep;
    if (next >= list->MaxScrollPosition()) next = 0;
    list->SetScrollPosition(next);
    platform::Application::Step(1.0 / 60.0);
  }
  state.counters["rows"] = kRows;
  state.counters["rows_created"] = list->CreatedHolderCount();
  state.counters["rows_shown"] = list->VisibleHolderCount();
  platform::Application::Reset();
}
BENCHMARK(BM_ScrollTenThousandRows);

// The limit: a plain loop writing the rows a frame shows into as many labels, with no list.
void BM_PlainLoopOverShownRows(benchmark::State& state) {
  platform::Application::Reset();
  auto* root = platform::GameObject::Create("Labels");
  const int shown = static_cast<int>(kViewHeight / 96) + 2;
  std::vector<platform::Text*> labels;
  for (int i = 0; i < shown * 3; ++i) labels.push_back(AddLabel(root, "Label"));
  std::vector<zelko::LeaderboardScore> rows;
  for (int i = 0; i < kRows; ++i) {
    zelko::LeaderboardScore s("u" + std::to_string(i), "Player " + std::to_string(i),
                              static_cast<uint64_t>(kRows - i) * 1000, "");
    s.rank = i + 1;
    rows.push_back(s);
  }
  int first = 0;
  for (auto _ : state) {
    first = (first + 3) % (kRows - shown);
    for (int r = 0; r < shown; ++r) {
      const auto& s = rows[static_cast<size_t>(first + r)];
      labels[static_cast<size_t>(r * 3)]->set_text(std::to_string(s.rank));
      labels[static_cast<size_t>(r * 3 + 1)]->set_text(s.userName);
      labels[static_cast<size_t>(r * 3 + 2)]->set_text(std::to_string(s.value));
    }
    platform::Application::Step(1.0 / 60.0);
  }
  state.counters["rows_created"] = 0;
  platform::Application::Reset();
}
BENCHMARK(BM_PlainLoopOverShownRows);

// An engine frame of the same scene without the list.
void BM_EmptyFrame(benchmark::State& state) {
  platform::Application::Reset();
  platform::GameObject::Create("Nothing");
  for (auto _ : state) platform::Application::Step(1.0 / 60.0);
  platform::Application::Reset();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
