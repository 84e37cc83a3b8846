#include "player/UserGatcha.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/util/ListExt.h"
#include "core/util/RecordJson.h"
#include "definitions/WeightedDraw.h"
#include "platform/Log.h"
#include "player/RewardConsumer.h"
#include "player/UserCurrency.h"

namespace zelko {

using platform::Calendar;
using platform::DateTime;

namespace {

template <class Config>
int32_t WeightOf(const std::shared_ptr<Config>& config) {
  return config->weight;
}

// The rule of the lucky boxes, which the wheel's slots follow too: a single candidate is taken without
// a draw.
template <class Config>
std::shared_ptr<Config> DrawByWeight(std::vector<std::shared_ptr<Config>> candidates) {
  if (candidates.size() == 1) return candidates.front();
  return weighted_draw::Draw(candidates, WeightOf<Config>);
}

bool CanPay(const PriceConfig& price) {
  if (price.value <= 0) return true;
  const auto currency = UserCurrency::Get(price.currencyId);
  return currency && currency->Value() >= static_cast<double>(price.value);
}

// Only after CanPay.
void Pay(const PriceConfig& price) {
  if (price.value <= 0) return;
  UserCurrency::Get(price.currencyId)->AddValue(-static_cast<double>(price.value), true, UnitApplyType::Single);
}

void LogUnpayable(const std::string& what, const PriceConfig& price) {
  if (price.value > 0 && !UserCurrency::Get(price.currencyId))
    platform::Log::Error("UserGatcha: can not pay " + what + ": the currency " + std::to_string(price.currencyId) +
                         " does not exist");
}

void Grant(const std::shared_ptr<RewardDetail>& reward, int multiply) {
  if (reward) RewardConsumer::ConsumeReward(*reward, multiply);
}

// Paid and granted at once: the gatcha is written now too, so a restart never finds the payment and the
// reward without the spin, the reveal or the claim they were for.
void SaveGatcha() {
  if (auto* gatcha = UserGatcha::Ins()) gatcha->Save();
}

// The only definition, else one drawn among the others than `replaced`; none for an empty list.
template <class Detail>
std::shared_ptr<Detail> PickNext(const std::vector<std::shared_ptr<Detail>>& list, const std::shared_ptr<Detail>& replaced) {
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
  if (!detail_) detail_ = GatchaAsset::Ins()->FindSpin(id);
  return detail_;
}

bool Spin::CanClaim(int32_t milestone) const {
  return std::find(claimedPoints.begin(), claimedPoints.end(), milestone) == claimedPoints.end();
}

void Spin::DoClaim(int32_t milestone) {
  if (!CanClaim(milestone)) return;
  claimedPoints.push_back(milestone);
  if (auto* gatcha = UserGatcha::Ins()) {
    gatcha->dirty = true;
    gatcha->onPointRewardClaimed.Invoke(*this, milestone);
  }
}

void Spin::AddPoint(int32_t value) {
  const int32_t last = point;
  const int64_t sum = static_cast<int64_t>(last) + value;
  point = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
  if (auto* gatcha = UserGatcha::Ins()) gatcha->DirtyAndNotify(UserGatcha::kSpinScope);
  onPointUpdated.Invoke(last, point);
}

void Spin::SetPointClaimeds(int32_t newPoint, std::vector<int32_t> newClaimedPoints) {
  point = newPoint;
  claimedPoints = std::move(newClaimedPoints);
}

bool Spin::CanSpin() {
  const auto detail = Detail();
  return detail && (freeSpin || CanPay(detail->cost));
}

bool Spin::CanMultiSpin() {
  const auto detail = Detail();
  return detail && detail->multiSpin > 0 && CanPay(detail->MultiSpinCost());
}

std::shared_ptr<SpinItemConfig> Spin::DrawSlot() {
  const auto detail = Detail();
  if (!detail) return nullptr;
  std::vector<std::shared_ptr<SpinItemConfig>> slots;
  for (const auto& slot : detail->spinItems)
    if (slot) slots.push_back(slot);
  return DrawByWeight(std::move(slots));
}

std::shared_ptr<SpinItemConfig> Spin::Land(const std::shared_ptr<SpinItemConfig>& slot) {
  const auto detail = Detail();
  if (detail && detail->pointEnabled) AddPoint(1);
  Grant(slot->reward, 1);
  return slot;
}

std::shared_ptr<SpinItemConfig> Spin::DoSpin() {
  const auto detail = Detail();
  if (!detail) {
    platform::Log::Error("UserGatcha: can not spin the wheel " + std::to_string(id) + ": it is not in the design data");
    return nullptr;
  }
  if (!CanSpin()) {
    LogUnpayable("a spin", detail->cost);
    return nullptr;
  }
  const auto slot = DrawSlot();
  if (!slot) {
    platform::Log::Error("UserGatcha: the wheel " + std::to_string(id) + " has no slot to land on");
    return nullptr;
  }
  if (freeSpin)
    freeSpin = false;
  else
    Pay(detail->cost);
  DirtyGatcha();
  Land(slot);
  SaveGatcha();
  return slot;
}

std::vector<std::shared_ptr<SpinItemConfig>> Spin::DoMultiSpin() {
  std::vector<std::shared_ptr<SpinItemConfig>> landed;
  const auto detail = Detail();
  if (!detail) {
    platform::Log::Error("UserGatcha: can not spin the wheel " + std::to_string(id) + ": it is not in the design data");
    return landed;
  }
  if (!CanMultiSpin()) {
    LogUnpayable("a multi-spin", detail->MultiSpinCost());
    return landed;
  }
  // All slots drawn before anything is taken: a wheel without slots costs nothing.
  for (int32_t i = 0; i < detail->multiSpin; ++i) {
    auto slot = DrawSlot();
    if (!slot) {
      platform::Log::Error("UserGatcha: the wheel " + std::to_string(id) + " has no slot to land on");
      return {};
    }
    landed.push_back(std::move(slot));
  }
  Pay(detail->MultiSpinCost());
  DirtyGatcha();
  for (const auto& slot : landed) Land(slot);
  SaveGatcha();
  return landed;
}

std::shared_ptr<PointReward> Spin::FindPointReward(int32_t milestone) {
  const auto detail = Detail();
  if (!detail) return nullptr;
  for (const auto& reward : detail->pointRewards)
    if (reward && reward->point == milestone) return reward;
  return nullptr;
}

bool Spin::CanClaimReward(int32_t milestone) {
  return FindPointReward(milestone) && point >= milestone && CanClaim(milestone);
}

bool Spin::ClaimReward(int32_t milestone, int multiply) {
  if (multiply < 1 || !CanClaimReward(milestone)) return false;
  Grant(FindPointReward(milestone)->reward, multiply);
  DoClaim(milestone);
  SaveGatcha();
  return true;
}

// --- LuckyBox ---

std::shared_ptr<LuckyBoxConfig> LuckyBox::Config() {
  if (config_ || !Opened()) return config_;
  auto* gatcha = UserGatcha::Ins();
  if (!gatcha || !gatcha->LuckyBoxes()) return nullptr;
  const auto detail = gatcha->LuckyBoxes()->Detail();
  if (!detail) return nullptr;
  for (const auto& config : detail->boxes)
    if (config && config->id == id) return config_ = config;
  return nullptr;
}

void LuckyBox::Open(int32_t configId) {
  id = configId;
  config_.reset();
}

// --- LuckyBoxes ---

LuckyBoxes::LuckyBoxes(const LuckyBoxesDetail& detail) : id(detail.id) {
  for (size_t i = 0; i < detail.boxes.size(); ++i) boxes.push_back(std::make_shared<LuckyBox>());
}

std::shared_ptr<LuckyBoxesDetail> LuckyBoxes::Detail() {
  if (!detail_) detail_ = GatchaAsset::Ins()->FindNineBoxes(id);
  return detail_;
}

std::shared_ptr<LuckyBoxConfig> LuckyBoxes::OpenRandomBox() {
  const auto detail = Detail();
  if (!detail) return nullptr;
  std::vector<std::shared_ptr<LuckyBoxConfig>> candidates;
  for (const auto& config : detail->boxes)
    if (config && std::find(openedBoxIds.begin(), openedBoxIds.end(), config->id) == openedBoxIds.end())
      candidates.push_back(config);
  return DrawByWeight(std::move(candidates));
}

void LuckyBoxes::SetBoxOpened(LuckyBox& luckyBox, const LuckyBoxConfig& boxConfig) {
  openedBoxIds.push_back(boxConfig.id);
  luckyBox.Open(boxConfig.id);
  DirtyGatcha();
  onBoxOpened.Invoke(luckyBox);
}

bool LuckyBoxes::AllOpened() {
  const auto detail = Detail();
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
  const bool ours = std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) { return b.get() == &box; });
  if (!ours || box.Opened()) return nullptr;
  if (!CanPay(detail->cost)) {
    LogUnpayable("a box", detail->cost);
    return nullptr;
  }
  const auto config = OpenRandomBox();
  if (!config) return nullptr;
  Pay(detail->cost);
  SetBoxOpened(box, *config);
  Grant(config->reward, 1);
  SaveGatcha();
  return config;
}

// --- UserGatcha ---

double UserGatcha::LastSeconds() const { return (endTime - Calendar::Now()).TotalSeconds(); }

void UserGatcha::OnInit() {
  BaseUserData::OnInit();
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

bool UserGatcha::OfferDue() {
  if (!spin && !luckyBoxes) return true;
  if (spin && !spin->Detail()) return true;
  if (luckyBoxes && !luckyBoxes->Detail()) return true;
  return Calendar::Now() >= endTime;
}

void UserGatcha::Discard() {
  spin.reset();
  luckyBoxes.reset();
  type = type == 0 ? 1 : 0;
}

bool UserGatcha::ReplaceBySpin(const std::shared_ptr<SpinDetail>& replaced) {
  Discard();
  const auto* asset = GatchaAsset::Ins();
  const auto picked = PickNext(asset->spins, replaced);
  if (!picked) return false;
  spin = std::make_shared<zelko::Spin>(*picked);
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
    if (const auto detail = spin->Detail()) spin->freeSpin = detail->freePerDay;
  }
  dirty = true;
}

}  // namespace zelko
