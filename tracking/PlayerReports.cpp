// The analytics of every wallet change (player/Currency.h) and of each new login day
// (player/CoreHandler.h), installed at start.
#include "player/CoreHandler.h"
#include "player/Currency.h"
#include "tracking/TrackingManager.h"

namespace zelko::tracking {
namespace {

const bool kInstalled = [] {
  Currency::SetReports({[](long long value, const std::string& currency) {
                          TrackingManager::OnSpendCurrency(value, currency, "");
                        },
                        [](long long value, const std::string& currency) {
                          TrackingManager::OnEarnCurrency(value, currency, "");
                        }});
  CoreHandler::services().onFirstLoginDay = &TrackingManager::OnFirstLoginDay;
  return true;
}();

}  // namespace
}  // namespace zelko::tracking
