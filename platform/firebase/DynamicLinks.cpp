/*
 * Passes the link that opened the app to listeners and makes short links. OpenWithLink resolves a
 * URL through ShortLinkTable, which GetShortLinkAsync fills, then remembers it and tells the
 * connected listeners; OnLinkReceived replays the remembered link to later ones.
 */
#include "platform/firebase/DynamicLinks.h"

#include <optional>

#include "platform/Application.h"
#include "platform/Event.h"
#include "platform/MainThread.h"
#include "platform/firebase/FirebaseFaults.h"
#include "platform/firebase/ShortLinkTable.h"

namespace platform::firebase {
namespace {

struct Links {
  Event<const ReceivedDynamicLink&> received;
  std::optional<ReceivedDynamicLink> opened;
  // Counts resets, so a posted replay can tell that its run is over.
  unsigned generation = 0;
};

Links& State() {
  static Links* state = [] {
    auto* l = new Links();
    Application::AddResetHook([l] {
      // Read before the assignment below, which sets it back to 0: from 3 it must go on to 4, or a
      // replay posted in run 0 would match again.
      const unsigned next = l->generation + 1;
      *l = Links();
      l->generation = next;
    });
    return l;
  }();
  return *state;
}

}  // namespace

Connection DynamicLinks::OnLinkReceived(std::function<void(const ReceivedDynamicLink&)> handler) {
  auto& s = State();
  if (s.opened) {
    // Only the new listener hears of the link it missed.
    MainThread::Post([generation = s.generation, link = *s.opened, handler] {
      if (State().generation == generation) handler(link);
    });
  }
  return s.received.Connect(std::move(handler));
}

void DynamicLinks::OpenWithLink(const std::string& url) {
  auto& s = State();
  // A short link made here opens the app with the long link it stands for, as the service resolves it.
  s.opened = ReceivedDynamicLink{ShortLinkTable::Resolve(url).value_or(url)};
  s.received.Invoke(*s.opened);
}

Task<std::string> DynamicLinks::GetShortLinkAsync(DynamicLinkComponents components, DynamicLinkPathLength length) {
  co_await FirebaseFaults::Enter(FirebaseOperation::ShortLink);
  if (components.link.empty() || components.uriPrefix.empty())
    throw FirebaseException("invalid argument: a short link needs a link and a URI prefix");
  // Default and Short both get 4 characters.
  std::string path = RandomId(length == DynamicLinkPathLength::Unguessable ? 17 : 4);
  std::string prefix = components.uriPrefix;
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  std::string shortLink = prefix + "/" + path;
  if (!ShortLinkTable::Store(shortLink, components.link))
    throw FirebaseException("unavailable: the short link could not be kept");
  co_return shortLink;
}

}  // namespace platform::firebase
