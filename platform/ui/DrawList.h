#pragma once
// The immediate-mode drawing pass of developer overlays. Each pass calls OnGUI of every active
// GuiComponent, which adds boxes and labels to the frame's draw list; a renderer or a test reads the
// list. The list belongs to one frame: a new frame's first command (or pass) starts it afresh.
// Rectangles here are in GUI coordinates: pixels, origin at the top left, y growing downwards.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ObjectTemplate.h"
#include "platform/ui/Color.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Rect.h"

namespace platform {

struct GUIStyle {
  int fontSize = 0;  // 0: the renderer's default size
  Color textColor = Color::white();
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
};

struct DrawCommand {
  enum class Kind { Box, Label };
  Kind kind = Kind::Box;
  Rect rect;
  std::string text;
  GUIStyle style;
};

class GUI {
 public:
  static void Box(const Rect& rect, const std::string& text = "");
  static void Label(const Rect& rect, const std::string& text, const GUIStyle& style = {});

  // This frame's commands, in the order they were added.
  static const std::vector<DrawCommand>& drawList();
  // One pass: the frame's list is cleared, then every active and enabled GuiComponent draws.
  static void Repaint();
  static void Clear();
};

class GuiComponent : public CopyableComponent {
 public:
  virtual void OnGUI() = 0;
};

}  // namespace platform
