#pragma once
// A text label. Rich-text tags (<b>, <color=#FF0000>, <size=30> ...) are kept in the text verbatim;
// a renderer interprets them, and plainText() shows the text without them.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace platform {

class Text : public Graphic, public ILayoutElement {
 public:
  Text();

  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }

  int fontSize() const { return fontSize_; }
  // Sizes below 0 become 0.
  void set_fontSize(int size) { fontSize_ = size < 0 ? 0 : size; }

  std::string font;  // font asset name; empty for the default font
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  float lineSpacing = 1;

  // The text without rich-text tags when rich text is on; the text itself otherwise.
  std::string plainText() const;
  // Removes tags of the form <name>, <name=value>, </name>; any other '<' stays.
  static std::string StripRichText(std::string_view text);

  // The size a renderer would need, estimated without fonts: half an em per character, one line
  // of fontSize x lineSpacing per line.
  float preferredWidth() const override;
  float preferredHeight() const override;
  float minWidth() const override { return 0; }
  float minHeight() const override { return 0; }

  PLATFORM_CLONE_BY_COPY(Text)

 private:
  std::string text_;
  int fontSize_ = 14;
};

}  // namespace platform
