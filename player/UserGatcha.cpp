/*
 * Runs the player's timed reward offer, which is either a wheel to spin or a board of boxes to
 * open. A turn checks the price, draws the result, records the charge and rewards as grants, marks
 * the turn on the gatcha, applies the charge and then pays the reward. For a wheel that payment is
 * a separate step, so a caller may start a spin first and land it later. Definitions are looked up
 * by id, while progress lives in the saved objects and is flagged through the gatcha's dirty
 * field. The new-day pass replaces an offer that has run out or refreshes the wheel's free spin.
 */
#include "player/UserGatcha.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "core/util/ListExt.h"
#include "core/util/RecordJson.h"
#include "definitions/WeightedDraw.h"
#include "platform/Log.h"
#include "player/GrantJournal.h"
#include "player/RewardConsumer.h"
#include "player/UserCurrency.h"

namespace zelko {

using platform::Calendar;
using platform::DateTime;

namespace {

// Dereferences without a check, so null entries must be filtered out before a draw, as DrawSlot
// and OpenRandomBox do.
template <class Config>
int32_t WeightOf(const std::shared_ptr<Config>& config) {
  return config->weight;
}

// The rule of the lucky boxes, which the wheel's slots follow too: a single candidate is taken without
// a draw.
template <class Config>
std::shared_ptr<Config> DrawByWeight(std::vector<std::shared_ptr<Config>> candidates) {
  // Weight is not looked at here, so a lone candidate wins even with weight 0; DrawSlot has to
  // filter such slots out beforehand.
  if (candidates.size() == 1) return candidates.front();
  return weighted_draw::Draw(candidates, WeightOf<Config>);
}

// The initializer runs for its side effect, and the comma expression merely gives the constant a
// value. The lambda puts off the Ins() call until the journal asks for the store.
[[maybe_unused]] const bool kGrantStore =
    (GrantJournal::RegisterStore(UserGatcha::kStoreName, []() -> BaseUserData* { return UserGatcha::Ins(); }), true);

bool CanPay(const PriceConfig& price) {
  // A price of zero or less is free and needs no existing currency; AddCost and LogUnpayable
  // follow the same rule.
  if (price.value <= 0) return true;
  const auto currency = UserCurrency::Get(price.currencyId);
  return currency && currency->Value() >= static_cast<double>(price.value);
}

// The charge as a step of the grant that it pays for (only after CanPay).
void AddCost(RewardGrant& grant, const PriceConfig& price) {
  if (price.value <= 0) return;
  // Clamped before the negation so that the amount fits the 32-bit step.
  const auto amount = static_cast<int32_t>(std::min<int64_t>(price.value, std::numeric_limits<int32_t>::max()));
  grant.entry().Add("currency", RewardConsumer::CurrencyStep(price.currencyId, -amount, false));
}

// Logs only a currency that does not exist. Having too little of an existing one is an ordinary
// refusal and stays silent.
void LogUnpayable(const std::string& what, const PriceConfig& price) {
  if (price.value > 0 && !UserCurrency::Get(price.currencyId))
    platform::Log::Error("UserGatcha: can not pay " + what + ": the currency " + std::to_string(price.currencyId) +
                         " does not exist");
}

// A charge and the rewards it buys, each a grant whose claim the gatcha holds together with its own
// change (`mark`): all are recorded, then marked, then the charge is applied, which writes the gatcha
// with every claim. From then on each reward is owed until it is paid (here or at the next start), and a
// stop before that write leaves none of it. Rewards of nothing are not recorded (their grant stays
// unrecorded). False, with nothing changed, when the journal can not record them.
bool Owe(UserGatcha& gatcha, RewardGrant& charge, const std::vector<std::shared_ptr<RewardGrant>>& owed,
         const std::function<void()>& mark) {
  // A free turn has a charge without steps, which is skipped here and in the undo below.
  if (charge.Pays() && !charge.Record()) return false;
  std::vector<std::string> recorded;
  for (const auto& grant : owed) {
    if (!grant->Pays()) continue;
    if (!grant->Record()) {
      // Undone: the gatcha holds none of them, so the next start drops what was recorded.
      if (charge.Pays()) gatcha.DropGrant(charge.entry().id);
      for (const auto& id : recorded) gatcha.DropGrant(id);
      platform::Log::Error("UserGatcha: " + grant->entry().source + " could not be recorded; nothing was taken");
      return false;
    }
    recorded.push_back(grant->entry().id);
  }
  // Runs only after all the records succeeded, so a failed one leaves free spin, points and boxes
  // untouched.
  mark();
  gatcha.dirty = true;
  // Applying the charge writes the gatcha; with nothing to charge, that write has to be made
  // explicitly or the marks and claims would stay in memory.
  if (charge.Pays())
    charge.Apply();
  else
    gatcha.Save();
  return true;
}

// Pays an owed reward once; none when it pays nothing or was paid already.
ConsumedRewards* PayOwed(const std::shared_ptr<RewardGrant>& grant) {
  // The journal check makes a repeated call harmless: once the grant is closed, a second landing
  // of the same spin gets null and pays nothing.
  if (!grant || !grant->Pays() || !GrantJournal::IsOpen(grant->entry().id)) return nullptr;
  return RewardConsumer::Pay(*grant);
}

// The only definition, else one drawn among the others than `replaced`; none for an empty list.
template <class Detail>
std::shared_ptr<Detail> PickNext(const std::vector<std::shared_ptr<Detail>>& list, const std::shared_ptr<Detail>& replaced) {
  // A lone definition is reused even when it is the one being replaced, since excluding it would
  // leave nothing to offer.
  if (list.size() == 1) return list.front();
  return ListExt::Random(list, {replaced});
}

void DirtyGatcha() {
  if (auto* gatcha = UserGatcha::Ins()) gatcha->dirty = true;
}

}  // namespace

ZELKO_JSON_DEFINE(Spin)
ZELKO_JSON_DEFINE(LuckyBox)
ZELKO_JSON_DEFINE(LuckyBoxes)

// --- Spin ---

std::shared_ptr<SpinDetail> Spin::Detail() {
  // A failed lookup is not cached, so the next call searches again.
  if (!detail_) detail_ = GatchaAsset::Ins()->FindSpin(id);
  return detail_;
}

// Tells only whether the milestone is still unclaimed; CanClaimReward also checks the definition
// and the points reached.
bool Spin::CanClaim(int32_t milestone) const {
  return std::find(claimedPoints.begin(), claimedPoints.end(), milestone) == claimedPoints.end();
}

void Spin::DoClaim(int32_t milestone) {
  if (!CanClaim(milestone)) return;
  // Stored before the event, so a listener that asks CanClaim already gets false.
  claimedPoints.push_back(milestone);
  if (auto* gatcha = UserGatcha::Ins()) {
    gatcha->dirty = true;
    gatcha->onPointRewardClaimed.Invoke(*this, milestone);
  }
}

void Spin::AddPoint(int32_t value) {
  const int32_t last = point;
  // Summed in 64 bits so that the addition can not overflow before the clamp: 3 points plus -5
  // gives 0, and the 32-bit maximum plus 1 stays at the maximum.
  const int64_t sum = static_cast<int64_t>(last) + value;
  point = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
  if (auto* gatcha = UserGatcha::Ins()) gatcha->DirtyAndNotify(UserGatcha::kSpinScope);
  onPointUpdated.Invoke(last, point);
}

// Overwrites both values as given, without clamping, events or the dirty flag; a caller that wants
// the change saved must mark the gatcha itself.
void Spin::SetPointClaimeds(int32_t newPoint, std::vector<int32_t> newClaimedPoints) {
  point = newPoint;
  claimedPoints = std::move(newClaimedPoints);
}

bool Spin::CanSpin() {
  const auto detail = Detail();
  return detail && (freeSpin || CanPay(detail->cost));
}

// The free spin does not count here: a multi-spin has to be payable in full, and a multiSpin of 0
// turns it off.
bool Spin::CanMultiSpin() {
  const auto detail = Detail();
  return detail && detail->multiSpin > 0 && CanPay(detail->MultiSpinCost());
}

std::shared_ptr<SpinItemConfig> Spin::DrawSlot() {
  const auto detail = Detail();
  if (!detail) return nullptr;
  // A slot without weight never wins.
  std::vector<std::shared_ptr<SpinItemConfig>> slots;
  // With weights 0, 5 and 0 one slot remains, and DrawByWeight takes it without a draw.
  for (const auto& slot : detail->spinItems)
    if (slot && slot->weight > 0) slots.push_back(slot);
  return DrawByWeight(std::move(slots));
}

// Turns drawn slots, which must not be null, into owed rewards and takes the cost. An empty result
// means that nothing was taken. Otherwise each landing still has to be passed to Land to be paid
// now.
std::vector<Spin::Landing> Spin::Start(std::vector<std::shared_ptr<SpinItemConfig>> slots, const PriceConfig* cost,
                                       bool useFree) {
  const auto detail = Detail();
  auto* gatcha = UserGatcha::Ins();
  if (!detail || !gatcha) return {};
  std::vector<Landing> landings;
  std::vector<std::shared_ptr<RewardGrant>> owed;
  for (const auto& slot : slots) {
    auto grant = std::make_shared<RewardGrant>("spin " + std::to_string(id) + " slot " + std::to_string(slot->id),
                                               gatcha, UserGatcha::kStoreName);
    if (slot->reward) RewardConsumer::AddReward(*grant, *slot->reward, 1);
    owed.push_back(grant);
    // The landing shares its grant with the owed list, so the record that Owe makes is the one
    // Land later pays.
    landings.push_back({slot, grant});
  }
  RewardGrant charge("spin " + std::to_string(id), gatcha, UserGatcha::kStoreName);
  if (cost) AddCost(charge, *cost);
  const bool done = Owe(*gatcha, charge, owed, [&] {
    if (useFree) freeSpin = false;
    // One point per slot, each through its own AddPoint call: a multi-spin of 10 takes 5 points to
    // 15 and notifies ten times.
    if (detail->pointEnabled)
      for (size_t i = 0; i < slots.size(); ++i) AddPoint(1);
  });
  if (!done) return {};
  return landings;
}

std::optional<Spin::Landing> Spin::StartSpin() {
  const auto detail = Detail();
  if (!detail) {
    platform::Log::Error("UserGatcha: can not spin the wheel " + std::to_string(id) + ": it is not in the design data");
    return std::nullopt;
  }
  if (!CanSpin()) {
    LogUnpayable("a spin", detail->cost);
    return std::nullopt;
  }
  auto slot = DrawSlot();
  if (!slot) {
    platform::Log::Error("UserGatcha: the wheel " + std::to_string(id) + " has no slot to land on");
    return std::nullopt;
  }
  // A free spin is used before currency, even when the player could pay. Read into a local because
  // Start clears the flag.
  const bool useFree = freeSpin;
  auto landings = Start({std::move(slot)}, useFree ? nullptr : &detail->cost, useFree);
  if (landings.empty()) return std::nullopt;
  return landings.front();
}

std::vector<Spin::Landing> Spin::StartMultiSpin() {
  const auto detail = Detail();
  if (!detail) {
    platform::Log::Error("UserGatcha: can not spin the wheel " + std::to_string(id) + ": it is not in the design data");
    return {};
  }
  if (!CanMultiSpin()) {
    LogUnpayable("a multi-spin", detail->MultiSpinCost());
    return {};
  }
  // All slots drawn before anything is taken: a wheel without slots costs nothing.
  std::vector<std::shared_ptr<SpinItemConfig>> slots;
  // Draws are independent, so the same slot can come up more than once; each landing gets a grant
  // of its own.
  for (int32_t i = 0; i < detail->multiSpin; ++i) {
    auto slot = DrawSlot();
    if (!slot) {
      platform::Log::Error("UserGatcha: the wheel " + std::to_string(id) + " has no slot to land on");
      return {};
    }
    slots.push_back(std::move(slot));
  }
  const PriceConfig cost = detail->MultiSpinCost();
  return Start(std::move(slots), &cost, false);
}

ConsumedRewards* Spin::Land(const Landing& landing) { return PayOwed(landing.grant); }

// Starts and lands in one call. The slot is returned even when it carries no reward; null means
// that the spin did not start.
std::shared_ptr<SpinItemConfig> Spin::DoSpin() {
  auto landing = StartSpin();
  if (!landing) return nullptr;
  Land(*landing);
  return landing->slot;
}

std::vector<std::shared_ptr<SpinItemConfig>> Spin::DoMultiSpin() {
  std::vector<std::shared_ptr<SpinItemConfig>> landed;
  for (const auto& landing : StartMultiSpin()) {
    Land(landing);
    landed.push_back(landing.slot);
  }
  return landed;
}

std::shared_ptr<PointReward> Spin::FindPointReward(int32_t milestone) {
  const auto detail = Detail();
  if (!detail) return nullptr;
  // With duplicate milestones the first in the list wins.
  for (const auto& reward : detail->pointRewards)
    if (reward && reward->point == milestone) return reward;
  return nullptr;
}

bool Spin::CanClaimReward(int32_t milestone) {
  // Points are a threshold and are not spent: at 12 points the milestones 5 and 10 are both
  // claimable, 20 is not, and claiming 5 leaves the 12 in place.
  return FindPointReward(milestone) && point >= milestone && CanClaim(milestone);
}

bool Spin::ClaimReward(int32_t milestone, int multiply) {
  if (multiply < 1 || !CanClaimReward(milestone)) return false;
  auto* gatcha = UserGatcha::Ins();
  if (!gatcha) return false;
  // The lookup can not be null here because CanClaimReward has just found the same milestone.
  const auto reward = FindPointReward(milestone)->reward;
  return RewardConsumer::Claim(*gatcha, UserGatcha::kStoreName,
                               "spin " + std::to_string(id) + " milestone " + std::to_string(milestone), reward.get(),
                               multiply, [&] {
                                 DoClaim(milestone);
                                 gatcha->dirty = true;
                               });
}

// --- LuckyBox ---

std::shared_ptr<LuckyBoxConfig> LuckyBox::Config() {
  // A closed box has no definition yet, so null is returned without a search.
  if (config_ || !Opened()) return config_;
  auto* gatcha = UserGatcha::Ins();
  // Searches the board currently on offer, because the box holds no link to the board it belongs
  // to.
  if (!gatcha || !gatcha->LuckyBoxes()) return nullptr;
  const auto detail = gatcha->LuckyBoxes()->Detail();
  if (!detail) return nullptr;
  for (const auto& config : detail->boxes)
    if (config && config->id == id) return config_ = config;
  return nullptr;
}

void LuckyBox::Open(int32_t configId) {
  id = configId;
  // Drops the definition cached for the earlier id, which Config would otherwise keep returning.
  config_.reset();
}

// --- LuckyBoxes ---

LuckyBoxes::LuckyBoxes(const LuckyBoxesDetail& detail) : id(detail.id) {
  // Boxes start closed and tied to no definition; what a box holds is decided when it is opened,
  // not by its position.
  for (size_t i = 0; i < detail.boxes.size(); ++i) boxes.push_back(std::make_shared<LuckyBox>());
}

std::shared_ptr<LuckyBoxesDetail> LuckyBoxes::Detail() {
  if (!detail_) detail_ = GatchaAsset::Ins()->FindNineBoxes(id);
  return detail_;
}

// Only picks and changes nothing; SetBoxOpened does the marking. With definitions 1, 2 and 3 and 2
// already opened, the choice is between 1 and 3.
std::shared_ptr<LuckyBoxConfig> LuckyBoxes::OpenRandomBox() {
  const auto detail = Detail();
  if (!detail) return nullptr;
  std::vector<std::shared_ptr<LuckyBoxConfig>> candidates;
  for (const auto& config : detail->boxes)
    if (config && std::find(openedBoxIds.begin(), openedBoxIds.end(), config->id) == openedBoxIds.end())
      candidates.push_back(config);
  if (candidates.empty()) return nullptr;
  // Every box is revealed in the end: once only boxes without weight are left, the first is taken.
  if (auto drawn = DrawByWeight(candidates)) return drawn;
  return candidates.front();
}

void LuckyBoxes::SetBoxOpened(LuckyBox& luckyBox, const LuckyBoxConfig& boxConfig) {
  // The id list keeps a definition from being drawn again, while the box remembers what it shows.
  // Both are set before the event so that listeners see a consistent board.
  openedBoxIds.push_back(boxConfig.id);
  luckyBox.Open(boxConfig.id);
  DirtyGatcha();
  onBoxOpened.Invoke(luckyBox);
}

bool LuckyBoxes::AllOpened() {
  const auto detail = Detail();
  // A board without a definition counts as finished, as there is nothing left to open.
  if (!detail) return true;
  for (const auto& config : detail->boxes)
    if (config && std::find(openedBoxIds.begin(), openedBoxIds.end(), config->id) == openedBoxIds.end()) return false;
  return true;
}

bool LuckyBoxes::CanOpenBox() {
  const auto detail = Detail();
  return detail && !AllOpened() && CanPay(detail->cost);
}

std::shared_ptr<LuckyBoxConfig> LuckyBoxes::OpenBox(LuckyBox& box) {
  const auto detail = Detail();
  if (!detail) {
    platform::Log::Error("UserGatcha: can not open a box of the board " + std::to_string(id) +
                         ": it is not in the design data");
    return nullptr;
  }
  // Compared by address, so a box kept from an earlier board, or a copy, is refused.
  const bool ours = std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) { return b.get() == &box; });
  if (!ours || box.Opened()) return nullptr;
  if (!CanPay(detail->cost)) {
    LogUnpayable("a box", detail->cost);
    return nullptr;
  }
  auto* gatcha = UserGatcha::Ins();
  // Drawn before any grant is recorded, so an exhausted board costs nothing.
  const auto config = OpenRandomBox();
  if (!config || !gatcha) return nullptr;
  const std::string source = "lucky box " + std::to_string(id) + " config " + std::to_string(config->id);
  RewardGrant charge(source + " cost", gatcha, UserGatcha::kStoreName);
  AddCost(charge, detail->cost);
  auto reward = std::make_shared<RewardGrant>(source, gatcha, UserGatcha::kStoreName);
  if (config->reward) RewardConsumer::AddReward(*reward, *config->reward, 1);
  // The box is marked open and the cost taken before the reward is paid; from then on the reward
  // is owed even if the payment is interrupted.
  if (!Owe(*gatcha, charge, {reward}, [&] { SetBoxOpened(box, *config); })) return nullptr;
  PayOwed(reward);
  return config;
}

// --- UserGatcha ---

double UserGatcha::LastSeconds() const { return (endTime - Calendar::Now()).TotalSeconds(); }

void UserGatcha::OnInit() {
  BaseUserData::OnInit();
  // The first offer is due at once, and type 0 gives the wheel the first turn.
  endTime = Calendar::Today();
  type = 0;
}

void UserGatcha::OnLoad() {
  BaseUserData::OnLoad();
  // A saved offer whose definition is gone can not be played; the next new day replaces it.
  if (spin && !spin->Detail())
    platform::Log::Error("UserGatcha: the saved wheel " + std::to_string(spin->id) +
                         " is not in the design data; it is replaced at the next new day");
  if (luckyBoxes && !luckyBoxes->Detail())
    platform::Log::Error("UserGatcha: the saved board " + std::to_string(luckyBoxes->id) +
                         " is not in the design data; it is replaced at the next new day");
}

// Due when there is no offer, when its definition is gone, or when its time is up; reaching
// endTime exactly counts as up.
bool UserGatcha::OfferDue() {
  if (!spin && !luckyBoxes) return true;
  if (spin && !spin->Detail()) return true;
  if (luckyBoxes && !luckyBoxes->Detail()) return true;
  return Calendar::Now() >= endTime;
}

void UserGatcha::Discard() {
  spin.reset();
  luckyBoxes.reset();
  // type names the kind whose turn is next: 0 for the wheel, 1 for the board. When a replacement
  // fails and the other kind steps in, Discard runs twice: from 0 it goes to 1 and back to 0, so
  // the wheel is tried first again next time.
  type = type == 0 ? 1 : 0;
}

bool UserGatcha::ReplaceBySpin(const std::shared_ptr<SpinDetail>& replaced) {
  Discard();
  const auto* asset = GatchaAsset::Ins();
  const auto picked = PickNext(asset->spins, replaced);
  // By now the old offer is gone and endTime is unchanged; the caller is expected to try the other
  // kind.
  if (!picked) return false;
  spin = std::make_shared<zelko::Spin>(*picked);
  // Counted from today's date and not from the current time, so the hour of the login does not
  // shift the end.
  endTime = Calendar::Today().AddDays(asset->spinDuration);
  return true;
}

bool UserGatcha::ReplaceByLuckyBoxes(const std::shared_ptr<LuckyBoxesDetail>& replaced) {
  Discard();
  const auto* asset = GatchaAsset::Ins();
  const auto picked = PickNext(asset->luckyBoxes, replaced);
  if (!picked) return false;
  luckyBoxes = std::make_shared<zelko::LuckyBoxes>(*picked);
  endTime = Calendar::Today().AddDays(asset->luckyBoxDuration);
  // Keeps the end of the latest board, which a later wheel does not overwrite, unlike endTime.
  luckyBoxTime = endTime;
  return true;
}

void UserGatcha::UpdateNewDayLogin() {
  if (OfferDue()) {
    // The definitions being replaced, taken before the first replacement discards them.
    const auto wheel = spin ? spin->Detail() : nullptr;
    const auto board = luckyBoxes ? luckyBoxes->Detail() : nullptr;
    // Wheel and board take turns; a kind without definitions gives its turn to the other.
    if (type == 0) {
      if (!ReplaceBySpin(wheel)) ReplaceByLuckyBoxes(board);
    } else {
      if (!ReplaceByLuckyBoxes(board)) ReplaceBySpin(wheel);
    }
    // The gatcha button shows what is on offer.
    Notify();
  } else if (spin) {
    // Set from the definition, not added up: an unused free spin from yesterday does not give two
    // today. A board that is still running gets no daily change.
    if (const auto detail = spin->Detail()) spin->freeSpin = detail->freePerDay;
    // An open wheel shows the day's free spin.
    Notify(kSpinScope);
  }
  // Only flags the change; unlike a paid or free turn, this pass does not save by itself.
  dirty = true;
}

}  // namespace zelko
