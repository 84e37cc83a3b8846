#pragma once
// The local Firebase Dynamic Links: the link the app was opened with, handed to the listeners on the
// main thread, and short links made from long ones.
#include <functional>
#include <string>

#include "platform/Connection.h"
#include "platform/Task.h"

namespace platform::firebase {

struct ReceivedDynamicLink {
  std::string Url;
};

struct DynamicLinkComponents {
  std::string link;       // the long link
  std::string uriPrefix;  // "https://game.page.link"
  std::string androidPackageName;
  std::string iosBundleId;
};

enum class DynamicLinkPathLength { Default, Short, Unguessable };

class DynamicLinks {
 public:
  [[nodiscard]] static Connection OnLinkReceived(std::function<void(const ReceivedDynamicLink&)> handler);
  // uriPrefix + "/" + a path of 17 (unguessable) or 4 (short, default) letters and digits, kept with its
  // long link in the local Firebase database. Fails for an empty link or prefix.
  static Task<std::string> GetShortLinkAsync(DynamicLinkComponents components, DynamicLinkPathLength length);

  // The app is opened through `url`: the listeners get it now, and a listener that connects later
  // gets it on the frame after it connects. A short link made here arrives as its long link.
  static void OpenWithLink(const std::string& url);
};

}  // namespace platform::firebase
