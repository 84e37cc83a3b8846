#pragma once
// The device's share sheet, headless: what the game shares (a text and a link, to any app or to one
// named app) is recorded, and the sheet answers on a later frame on the main thread with what the
// player did there. A test sets the answer, the installed apps, and how long the player takes.
// Everything starts over at Application::Reset.
#include <string>
#include <vector>

#include "platform/Task.h"

namespace platform {

enum class ShareOutcome { Shared, Cancelled, Failed };

struct SharedContent {
  std::string text;
  std::string url;
  // The package of the only app offered; empty for the whole sheet.
  std::string target;
};

struct ShareResult {
  ShareOutcome outcome = ShareOutcome::Shared;
  // The app the player shared to; empty when nothing was shared.
  std::string chosenApp;
};

std::string ToString(ShareOutcome outcome);

class ShareSheet {
 public:
  // The package of Facebook Messenger.
  static constexpr const char* kMessenger = "com.facebook.orca";

  // Opens the sheet. A target that is not installed fails at once (Failed) without opening anything.
  static Task<ShareResult> Share(SharedContent content);
  // Every sheet opened, oldest first.
  static const std::vector<SharedContent>& Shared();

  static bool IsInstalled(const std::string& package);

  // ---- the player and the device, for tests and tools ----
  // How the next sheets end (default: shared to the first installed app, or to the target).
  static void SetAnswer(ShareOutcome outcome);
  // Seconds of real time the player spends in the sheet (default: it answers on the next frame).
  static void SetDelay(double seconds);
  // The apps on the device (default: a messaging app and a mail app).
  static void SetInstalledApps(std::vector<std::string> packages);
};

}  // namespace platform
