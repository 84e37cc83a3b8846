#pragma once
// The player's gatcha: one offer at a time, either a spin wheel (Spin) with a point track whose
// milestones pay rewards, or a board of nine lucky boxes (LuckyBoxes) revealed one per tap by weighted
// draw. An offer lives for its definition's duration in days from the day it came; the first login
// pass of a day after that replaces it by the other kind. Kept on the device only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definitions/GatchaAsset.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "player/ConsumedRewards.h"
#include "player/RewardConsumer.h"
#include "player/LocalData.h"

namespace zelko {

class Spin {
 public:
  // Saved.
  int32_t id = 0;
  bool freeSpin = false;
  int32_t point = 0;                   // never below 0
  std::vector<int32_t> claimedPoints;  // milestones claimed, in claim order

  // (last point, current point)
  using PointUpdateEvent = platform::Event<int32_t, int32_t>;
  PointUpdateEvent onPointUpdated;

  // For loading.
  Spin() = default;
  explicit Spin(const SpinDetail& spinDetail) : id(spinDetail.id) {}

  int32_t Id() const { return id; }
  int32_t Point() const { return point; }
  bool FreeSpin() const { return freeSpin; }
  void set_FreeSpin(bool value) { freeSpin = value; }
  // Looked up until found.
  std::shared_ptr<SpinDetail> Detail();

  bool CanClaim(int32_t milestone) const;
  // Records the milestone once; grants nothing.
  void DoClaim(int32_t milestone);
  // Moves the points (not below 0), marks the gatcha dirty and notifies its "spin" scope.
  void AddPoint(int32_t value);
  // Replaces the points and the claimed milestones; no dirty mark, no notification.
  void SetPointClaimeds(int32_t newPoint, std::vector<int32_t> newClaimedPoints);

  // --- what the spin screen calls ---

  // A spin paid for and drawn whose slot reward is owed until the landing is shown: `grant` is its
  // entry in the grant journal (recorded only when the slot pays something).
  struct Landing {
    std::shared_ptr<SpinItemConfig> slot;
    std::shared_ptr<RewardGrant> grant;
  };

  // The free spin, or the definition's cost when the wallet holds it.
  bool CanSpin();
  bool CanMultiSpin();
  // A landing slot drawn by weight over the wheel's slots that have a weight; none when none has.
  std::shared_ptr<SpinItemConfig> DrawSlot();
  // One spin, all at once: StartSpin, then Land.
  std::shared_ptr<SpinItemConfig> DoSpin();
  // multiSpin spins at the discounted price, never the free spin, each landed at once. Empty when
  // nothing was spun.
  std::vector<std::shared_ptr<SpinItemConfig>> DoMultiSpin();
  // Takes the free spin or the cost, draws the slot and adds the point (when the wheel counts points),
  // as one grant; the slot's reward is recorded as owed to be paid by Land. None, and nothing taken,
  // when it can not be paid, the wheel has no slot to land on or the journal can not be written.
  std::optional<Landing> StartSpin();
  // The same for multiSpin spins at the discounted price: one charge, one point per spin, one owed
  // reward per spin, in landing order.
  std::vector<Landing> StartMultiSpin();
  // Pays a landing's owed reward; a landing paid already (or finished by a start after a stop) pays
  // nothing again. The result of the grant, or none when nothing was paid.
  ConsumedRewards* Land(const Landing& landing);
  // The milestone reward at `milestone` points; none when the wheel has no such milestone.
  std::shared_ptr<PointReward> FindPointReward(int32_t milestone);
  // A milestone of the wheel, reached and not claimed yet.
  bool CanClaimReward(int32_t milestone);
  // Grants the milestone's reward `multiply` times, then records it, as one grant; false (nothing
  // granted) unless CanClaimReward.
  bool ClaimReward(int32_t milestone, int multiply = 1);

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("freeSpin", freeSpin);
    v("point", point);
    v("claimedPoints", claimedPoints);
  }

 private:
  // Takes `cost` (none: the free spin), adds `spins` points and records one owed reward per slot.
  std::vector<Landing> Start(std::vector<std::shared_ptr<SpinItemConfig>> slots, const PriceConfig* cost,
                             bool useFree);

  std::shared_ptr<SpinDetail> detail_;
};

ZELKO_JSON(Spin)

class LuckyBox {
 public:
  // Saved: -1 until revealed, then the id of the box config revealed in it.
  int32_t id = -1;

  LuckyBox() = default;

  int32_t Id() const { return id; }
  bool Opened() const { return id != -1; }
  // The revealed config of the board on offer (first match), cached once found; none while unrevealed.
  std::shared_ptr<LuckyBoxConfig> Config();
  void Open(int32_t configId);

  template <class V>
  void Fields(V& v) {
    v("id", id);
  }

 private:
  std::shared_ptr<LuckyBoxConfig> config_;
};

ZELKO_JSON(LuckyBox)

class LuckyBoxes {
 public:
  // Saved.
  int32_t id = 0;
  std::vector<std::shared_ptr<LuckyBox>> boxes;  // one per box config, in the definition's order
  std::vector<int32_t> openedBoxIds;             // configs revealed, in reveal order

  platform::Event<LuckyBox&> onBoxOpened;

  // For loading.
  LuckyBoxes() = default;
  explicit LuckyBoxes(const LuckyBoxesDetail& detail);

  int32_t Id() const { return id; }
  const std::vector<std::shared_ptr<LuckyBox>>& Boxes() const { return boxes; }
  // Looked up until found.
  std::shared_ptr<LuckyBoxesDetail> Detail();

  // The config to reveal next, drawn by weight among those not revealed yet; none once all are.
  std::shared_ptr<LuckyBoxConfig> OpenRandomBox();
  // Records the reveal in the box; grants nothing.
  void SetBoxOpened(LuckyBox& luckyBox, const LuckyBoxConfig& boxConfig);

  // --- what the lucky-box screen calls ---

  bool AllOpened();
  // A box left to reveal and the board's cost in the wallet.
  bool CanOpenBox();
  // The tap on `box` (one of this board's): draws a config, then takes the cost, records the reveal
  // and grants the config's reward as one grant of the journal, so a stop at any moment leaves all of
  // it or none. None, and nothing taken, for a box already revealed or not of this board, a full
  // board, a cost the wallet does not hold, or a journal that can not be written.
  std::shared_ptr<LuckyBoxConfig> OpenBox(LuckyBox& box);

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("boxes", boxes);
    v("openedBoxIds", openedBoxIds);
  }

 private:
  std::shared_ptr<LuckyBoxesDetail> detail_;
};

ZELKO_JSON(LuckyBoxes)

class UserGatcha : public BaseUserData {
 public:
  // The scope of the spin screen.
  static constexpr const char* kSpinScope = "spin";
  // The store name of its grants in the journal.
  static constexpr const char* kStoreName = "UserGatcha";

  // Saved.
  int32_t type = 0;  // flips at every replacement; 0: a wheel comes next, 1: a board
  std::shared_ptr<zelko::Spin> spin;
  std::shared_ptr<zelko::LuckyBoxes> luckyBoxes;
  platform::DateTime endTime;       // when the offer on offer ends
  platform::DateTime luckyBoxTime;  // when the last board placed ends; the earliest date before

  // A wheel milestone was recorded.
  platform::Event<zelko::Spin&, int32_t> onPointRewardClaimed;

  static UserGatcha* Ins() { return LocalData::Get<UserGatcha>(); }

  const std::shared_ptr<zelko::Spin>& Spin() const { return spin; }
  const std::shared_ptr<zelko::LuckyBoxes>& LuckyBoxes() const { return luckyBoxes; }
  // Seconds from now (device clock) to endTime; negative once passed.
  double LastSeconds() const;

  // The first login pass of a day: an offer whose time is up (or whose definition is gone), or no
  // offer, is replaced by the kind `type` names, by the other kind when there is no definition of it;
  // otherwise a wheel on offer gets its free spin of the day.
  void UpdateNewDayLogin();

  template <class V>
  void Fields(V& v) {
    BaseUserData::Fields(v);
    v("type", type);
    v("spin", spin, json_io::Nullable{});
    v("luckyBoxes", luckyBoxes, json_io::Nullable{});
    v("endTime", endTime, json_io::Ticks{});
    v("luckyBoxTime", luckyBoxTime, json_io::Ticks{});
  }
  void ToJson(nlohmann::json& out) const override { WriteSaved(out, *this); }
  void FromJson(const nlohmann::json& in) override { ReadSaved(in, *this); }

 protected:
  void OnInit() override;
  void OnLoad() override;

 private:
  bool OfferDue();
  // Drops the wheel and the board and flips `type`.
  void Discard();
  // Each discards the offer and flips `type`, then picks a definition other than `replaced` when there
  // are several; false when the list of that kind is empty.
  bool ReplaceBySpin(const std::shared_ptr<SpinDetail>& replaced);
  bool ReplaceByLuckyBoxes(const std::shared_ptr<LuckyBoxesDetail>& replaced);
};

}  // namespace zelko
