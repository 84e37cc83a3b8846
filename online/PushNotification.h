#pragma once
// Local notifications. Until they are built there is no notification service: Init cancels nothing
// and registers no channel.
namespace zelko {

class PushNotification {
 public:
  static constexpr const char* kChannelId = "default_channel";

  static void Init();
};

}  // namespace zelko
