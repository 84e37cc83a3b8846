/*
 * Plays a device's share sheet from preset values: a share is recorded, waits, and then resumes
 * the caller with a result. The static methods all work on one process-wide state, so what a test
 * sets steers the shares that follow. The reset hook, added when that state is first used, puts
 * the defaults back.
 */
#include "platform/ShareSheet.h"

#include <algorithm>

#include "platform/Application.h"

namespace platform {
namespace {

struct Sheet {
  std::vector<SharedContent> shared;
  ShareOutcome answer = ShareOutcome::Shared;
  double delay = 0;
  std::vector<std::string> installed{"com.google.android.apps.messaging", "com.google.android.gm"};
};

// The hook assigns into the same heap object and nothing deletes it, so the reference Share holds
// across its wait stays valid through a reset.
Sheet& State() {
  static Sheet* state = [] {
    auto* s = new Sheet();
    Application::AddResetHook([s] { *s = Sheet(); });
    return s;
  }();
  return *state;
}

}  // namespace

std::string ToString(ShareOutcome outcome) {
  switch (outcome) {
    case ShareOutcome::Shared: return "Shared";
    case ShareOutcome::Cancelled: return "Cancelled";
    case ShareOutcome::Failed: return "Failed";
  }
  return "Unknown";
}

Task<ShareResult> ShareSheet::Share(SharedContent content) {
  Sheet& s = State();
  if (!content.target.empty() && !IsInstalled(content.target)) co_return ShareResult{ShareOutcome::Failed, {}};
  s.shared.push_back(content);
  // Read before the wait, so SetAnswer during it only affects later shares; the installed apps are
  // read after it.
  const ShareOutcome answer = s.answer;
  if (s.delay > 0)
    co_await DelayRealtime(s.delay);
  else
    co_await NextFrame();
  ShareResult result{answer, {}};
  if (answer == ShareOutcome::Shared) {
    const auto& installed = State().installed;
    result.chosenApp = !content.target.empty() ? content.target : installed.empty() ? std::string() : installed.front();
  }
  co_return result;
}

const std::vector<SharedContent>& ShareSheet::Shared() { return State().shared; }

bool ShareSheet::IsInstalled(const std::string& package) {
  const auto& installed = State().installed;
  return std::find(installed.begin(), installed.end(), package) != installed.end();
}

void ShareSheet::SetAnswer(ShareOutcome outcome) { State().answer = outcome; }
void ShareSheet::SetDelay(double seconds) { State().delay = seconds; }
void ShareSheet::SetInstalledApps(std::vector<std::string> packages) { State().installed = std::move(packages); }

}  // namespace platform
