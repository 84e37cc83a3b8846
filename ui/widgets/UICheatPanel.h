#pragma once
// The debug cheat panel.
namespace zelko {

class UICheatPanel {
 public:
  // Hook called when a boot completes; this game adds no panel.
  static void Create();
};

}  // namespace zelko
