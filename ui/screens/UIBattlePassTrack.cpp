/*
 * Feeds the battle pass levels to two alternative lists, where the index just past the last level
 * stands for the final row. Both lists observe the player's arena: a notification makes the
 * scroller reload and jump to the current level, while the recycled list resets its rows. The
 * scroller works from its own copy of the levels; the recycled list reads the asset each time.
 * Show animations play once per level number, remembered per scroller in one case and in a map
 * shared by all lists in the other.
 */
#include "ui/screens/UIBattlePassTrack.h"

#include "definitions/ArenaAsset.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/RectTransform.h"
#include "player/UserArena.h"
#include "ui/widgets/PlayerDataLink.h"

namespace zelko {

using platform::Ref;

namespace {

const std::vector<std::shared_ptr<BattlePassLevel>>& Levels() { return ArenaAsset::Ins()->levels; }

// Without arena data the player counts as level 1, so the first row gets the focus.
int CurrentLevel() {
  const UserArena* arena = UserArena::Ins();
  return arena ? arena->Level() : 1;
}

// Sizes come from the model, as they are asked for by index and not by cell; the fallback serves
// when there is no model or rect.
float HeightOf(const platform::Component* model, float fallback) {
  const platform::RectTransform* rect = model ? platform::RectTransform::Of(model->gameObject()) : nullptr;
  return rect ? rect->rect().height : fallback;
}

}  // namespace

// With 10 levels, level 4 gives index 3 and level 11 gives 10, the final row. Level 0 is held at
// index 0.
int BattlePassFocusIndex(int levelCount, int level) {
  if (level > levelCount) return levelCount;
  return std::max(0, level - 1);
}

// ---- scroller ----

int UIBattlePassScroller::GetNumberOfCells(platform::CellScroller&) { return static_cast<int>(levels.size()) + 1; }

float UIBattlePassScroller::GetCellViewSize(platform::CellScroller&, int dataIndex) {
  if (dataIndex < static_cast<int>(levels.size())) return HeightOf(cellPrefab.get(), settings.defaultRowSize);
  return HeightOf(finalCell.get(), settings.defaultRowSize);
}

platform::CellView* UIBattlePassScroller::GetCellView(platform::CellScroller& scroller, int dataIndex) {
  // Must agree with GetNumberOfCells and GetCellViewSize, which split level rows from the final
  // row at the same index.
  const bool level = dataIndex < static_cast<int>(levels.size());
  const platform::CellView* model =
      level ? static_cast<const platform::CellView*>(cellPrefab.get()) : static_cast<const platform::CellView*>(finalCell.get());
  platform::CellView* cell = scroller.GetCellView(model);
  auto* row = dynamic_cast<IBattlePassCell*>(cell);
  if (!row) return cell;
  cell->gameObject()->SetActive(true);
  row->SetData(level ? levels[static_cast<size_t>(dataIndex)] : ArenaAsset::Ins()->finalLevel);
  return cell;
}

void UIBattlePassScroller::OnNotify(IObservable*, const std::vector<std::string>&) {
  // The copy is refreshed before the reload because the cell callbacks read it, and the jump comes
  // last because its index refers to the reloaded rows. While levels is empty, the scroller
  // reports just the final row.
  levels = Levels();
  ReloadData(0);
  JumpToDataIndex(BattlePassFocusIndex(static_cast<int>(levels.size()), CurrentLevel()), 0.5f, 0);
}

// The key is the level number, not the cell, so a cell reused for another level can still animate
// and a level scrolled back into view does not repeat.
void UIBattlePassScroller::OnCellVisibilityChanged(platform::CellView& cell) {
  auto* row = dynamic_cast<IBattlePassCell*>(&cell);
  if (!cell.active || !row || !row->ShownLevel()) return;
  const int32_t number = row->ShownLevel()->level;
  if (animateds.count(number)) return;
  animateds[number] = true;
  row->PlayShowAnimation();
}

void UIBattlePassScroller::Start() {
  CellScroller::Start();
  SetSource(this, this);
  run_.visibility = cellViewVisibilityChanged.Connect([this](platform::CellView& cell) { OnCellVisibilityChanged(cell); });
  if (UserArena* arena = UserArena::Ins()) run_.arena = ConnectObserver(*arena, this, {});
}

void UIBattlePassScroller::RemapReferences(const platform::CloneMap& map) {
  CellScroller::RemapReferences(map);
  cellPrefab = map.Map(cellPrefab);
  finalCell = map.Map(finalCell);
  // A clone starts with no levels played, so it shows the animations itself.
  animateds.clear();
}

// ---- list rows ----

std::map<int32_t, bool>& BattlePassViewHolder::animateds() {
  // Lives as long as the process, so a list that is closed and built again does not replay the
  // animations.
  static std::map<int32_t, bool> played;
  return played;
}

// Needs list to be set already, because the model comes from it. The check on UIBattlePassLevel
// prevents a second view in the same row. That member hides the class of the same name, hence the
// zelko:: qualifiers in this class.
void BattlePassViewHolder::CollectViews() {
  ResizableRow::CollectViews();
  platform::RectTransform* r = root();
  UIBattlePassList* owner = list.get();
  if (!r || !owner || UIBattlePassLevel) return;
  if (const zelko::UIBattlePassLevel* model = owner->battlePassLevel.get())
    UIBattlePassLevel = Ref<zelko::UIBattlePassLevel>(platform::Instantiate(model, r->gameObject()));
}

void BattlePassViewHolder::SetData(std::shared_ptr<BattlePassLevel> level) {
  zelko::UIBattlePassLevel* view = UIBattlePassLevel.get();
  if (!view || !level) return;
  view->gameObject()->SetActive(true);
  view->SetData(level);
  // A reused row may still hold the final reward. It is removed and the row asks for a new size,
  // since the two kinds of content can differ in height.
  if (zelko::UIBattlePassFinalReward* shown = FinalReward.get()) {
    platform::Destroy(shown->gameObject());
    FinalReward = {};
    RequestUpdateSize = true;
    if (platform::RectTransform* rect = view->Rect()) SizeDelta = rect->rect().size();
  }
  if (!animateds().count(level->level)) {
    animateds()[level->level] = true;
    view->PlayShowAnimation();
  }
}

// The level view is hidden and not destroyed, so SetData can switch it on again when the row is
// reused.
void BattlePassViewHolder::SetFinalReward(std::shared_ptr<RewardDetail> reward) {
  if (zelko::UIBattlePassLevel* view = UIBattlePassLevel.get()) view->gameObject()->SetActive(false);
  // A row that already holds the final reward keeps it as it is; neither content nor size is set
  // again.
  if (FinalReward) return;
  UIBattlePassList* owner = list.get();
  platform::RectTransform* r = root();
  const zelko::UIBattlePassFinalReward* model = owner ? owner->finalReward.get() : nullptr;
  if (!model || !r) return;
  zelko::UIBattlePassFinalReward* made = platform::Instantiate(model, r->gameObject());
  if (!made) return;
  made->gameObject()->SetActive(true);
  FinalReward = Ref<zelko::UIBattlePassFinalReward>(made);
  platform::RectTransform* rect = made->Rect();
  if (rect) rect->set_anchoredPosition({0, 0});
  made->SetReward(std::move(reward));
  RequestUpdateSize = true;
  if (rect) SizeDelta = rect->rect().size();
}

// ---- list ----

void UIBattlePassList::OnNotify(IObservable*, const std::vector<std::string>&) {
  ResetRows(static_cast<int>(Levels().size()) + 1);
}

// Does nothing before the list is initialised or during a smooth scroll, so a running scroll is
// not cut short. A duration of zero or less jumps at once.
void UIBattlePassList::FocusCurrent(float duration) {
  if (!Initialized() || IsSmoothScrolling()) return;
  const int index = BattlePassFocusIndex(static_cast<int>(Levels().size()), CurrentLevel());
  if (duration <= 0) ScrollTo(index, 0.5f, 0);
  else SmoothScrollTo(index, duration, 0.5f, 0, {}, {}, false);
}

void UIBattlePassList::Start() {
  // Set ahead of the base Start so that the list comes up with row measuring on.
  parameters.measureRows = true;
  RecycledListView::Start();
  if (platform::GameObject* model = parameters.rowTemplate.get()) model->SetActive(false);
  // SetFinalReward activates each copy itself, so hiding the model does not hide the rows.
  if (zelko::UIBattlePassFinalReward* model = finalReward.get()) model->gameObject()->SetActive(false);
  if (UserArena* arena = UserArena::Ins()) run_.arena = ConnectObserver(*arena, this, {});
  FocusCurrent(0);
}

void UIBattlePassList::OnEnable() {
  // An enable before Start finds the list uninitialised; Start then does the first focus.
  if (Initialized()) FocusCurrent(0);
}

void UIBattlePassList::OnDestroy() {
  RecycledListView::OnDestroy();
  run_.arena.Disconnect();
}

BattlePassViewHolder* UIBattlePassList::CreateHolder(int index) {
  platform::RectTransform* c = content.get();
  auto* holder = new BattlePassViewHolder();
  // CollectViews reads list, so it is assigned before Init builds the row.
  holder->list = Ref<UIBattlePassList>(this);
  holder->verticalList = parameters.verticalLayout;
  holder->Init(parameters.rowTemplate.get(), c ? c->gameObject() : gameObject(), index);
  return holder;
}

// With 10 levels, index 9 is the last level and 10 the final reward. A negative index means no
// item, and without a final level the reward passed is null.
void UIBattlePassList::UpdateHolder(BattlePassViewHolder& holder) {
  const auto& levels = Levels();
  const int i = holder.itemIndex;
  if (i < 0) return;
  if (i < static_cast<int>(levels.size())) holder.SetData(levels[static_cast<size_t>(i)]);
  else holder.SetFinalReward(ArenaAsset::Ins()->finalLevel ? ArenaAsset::Ins()->finalLevel->reward : nullptr);
}

void UIBattlePassList::RemapReferences(const platform::CloneMap& map) {
  RecycledListView::RemapReferences(map);
  battlePassLevel = map.Map(battlePassLevel);
  finalReward = map.Map(finalReward);
}

}  // namespace zelko
