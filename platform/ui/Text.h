#pragma once
// A text label. Rich-text tags (<b>, <color=#FF0000>, <size=30> ...) are kept in the text verbatim;
// a renderer interprets them, and plainText() shows the text without them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace platform {

// A piece of a rich text: plain text, or a tag (<name>, <name=value>, </name>) with its parts.
struct RichTextPiece {
  bool tag = false;
  std::string_view text;  // the piece as written
  std::string_view name;  // tags: the name, lower or upper case as written
  std::string_view value;  // tags: what follows '=' (quotes removed), or empty
  bool closing = false;   // tags: </name>
};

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
  // The text cut into plain pieces and tags, in order; the pieces point into `text`.
  static std::vector<RichTextPiece> SplitRichText(std::string_view text);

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
