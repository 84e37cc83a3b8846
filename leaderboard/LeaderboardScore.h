#pragma once
// The records of the leaderboard service's wire: the periods of a board, one row, the reply of every
// read and the marker of the next page. Their JSON keys are the field names.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/util/InvalidCastException.h"
#include "online/JsonMapper.h"
#include "platform/Log.h"

namespace zelko {

// The numbers go on the wire.
enum class LeaderboardTimespan : int32_t { Daily = 1, Weekly = 2, AllTime = 3 };
enum class LeaderboardTimeForm : int32_t { Current = 0, Last = 1 };
enum class PageDirection : int32_t { Forward = 1, Backward = 2 };

// "Daily", "Weekly", "AllTime"; the number for a value outside the enum.
std::string ToString(LeaderboardTimespan timespan);

class LeaderboardScore {
 public:
  std::string userId;
  std::string userName;
  uint64_t value = 0;
  int32_t rank = -1;  // 1-based; -1 when the server gave none
  std::string metadata;
  ZELKO_JSON_FIELDS(LeaderboardScore, userId, userName, value, rank, metadata)

  // For the JSON reader.
  LeaderboardScore() = default;
  LeaderboardScore(std::string userId_, std::string userName_, uint64_t value_, std::string metadata_)
      : userId(std::move(userId_)), userName(std::move(userName_)), value(value_), metadata(std::move(metadata_)) {}

  const std::string& UserId() const { return userId; }
  const std::string& UserName() const { return userName; }
  uint64_t Value() const { return value; }
  int32_t Rank() const { return rank; }
  const std::string& Metadata() const { return metadata; }

  void UpdateRank(int32_t newRank) { rank = newRank; }
  void UpdateUserName(std::string name) { userName = std::move(name); }
  void UpdateMetadata(std::string text) { metadata = std::move(text); }

  // "rank:userId:value", e.g. "3:abc:1200".
  std::string ToString() const;

  // `metadata` read as a T on the first call and kept; later changes of `metadata` do not renew it.
  // Metadata that is no JSON is logged and gives a T of defaults. Asking for another type than the
  // kept one throws InvalidCastException.
  template <class T>
  std::shared_ptr<T> GetMetaObject() {
    if (!metaObject_) {
      auto object = std::make_shared<T>();
      try {
        *object = JsonMapper::Read<T>(metadata);
      } catch (const nlohmann::json::exception& e) {
        platform::Log::Error("LeaderboardScore: the metadata of " + userId + " is not JSON: " + e.what());
      }
      metaObject_ = object;
      metaType_ = std::type_index(typeid(T));
    }
    if (metaType_ != std::type_index(typeid(T))) throw InvalidCastException();
    return std::static_pointer_cast<T>(metaObject_);
  }

 private:
  // The parsed metadata; never written to JSON.
  std::shared_ptr<void> metaObject_;
  std::type_index metaType_ = std::type_index(typeid(void));
};

using LeaderboardScores = std::vector<std::shared_ptr<LeaderboardScore>>;

// The reply of every read. `code` 0 is a success; the client sets -1 for a request that failed.
struct LeaderboardDataInternal {
  int32_t code = 0;
  LeaderboardScores scores;                       // the page's rows in the server's order
  std::shared_ptr<LeaderboardScore> playerScore;  // the player's own row, when there is one
  int32_t maxRange = -1;                          // the number of rows the board holds
  ZELKO_JSON_FIELDS(LeaderboardDataInternal, code, scores, playerScore, maxRange)

  // A failed request: code -1, no rows, no own row, maxRange -1.
  static LeaderboardDataInternal Failed();
};

// Where the next page of a board starts.
class ScorePageToken {
 public:
  ScorePageToken(std::string leaderboardId_, LeaderboardTimespan timespan_, PageDirection direction_)
      : leaderboardId(std::move(leaderboardId_)), timespan(timespan_), direction(direction_) {}

  const std::string& LeaderboardId() const { return leaderboardId; }
  LeaderboardTimespan Timespan() const { return timespan; }
  PageDirection Direction() const { return direction; }

  std::string leaderboardId;  // as the game names it, not the wire id
  LeaderboardTimespan timespan;
  PageDirection direction;
  int32_t MarkedRow = 0;  // the zero-based row at which the next page begins
};

}  // namespace zelko

// A missing row is JSON null; null, or anything but an object, reads as no row.
template <>
struct nlohmann::adl_serializer<std::shared_ptr<zelko::LeaderboardScore>> {
  template <class Json>
  static void to_json(Json& json, const std::shared_ptr<zelko::LeaderboardScore>& row) {
    if (row)
      json = *row;
    else
      json = nullptr;
  }
  template <class Json>
  static void from_json(const Json& json, std::shared_ptr<zelko::LeaderboardScore>& row) {
    if (!json.is_object()) {
      row = nullptr;
      return;
    }
    auto read = std::make_shared<zelko::LeaderboardScore>();
    json.get_to(*read);
    row = std::move(read);
  }
};
