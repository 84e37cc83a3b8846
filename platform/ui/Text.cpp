/*
 * Splits label text into plain pieces and tags, and estimates the label's size from character and
 * line counts. SplitRichText scans forward once, StripRichText joins its plain pieces, and
 * plainText and preferredWidth build on that.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

bool IsTagChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// Code points in a UTF-8 text (continuation bytes do not count).
size_t CodePoints(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

Text::Text() { set_color(Color(0.196f, 0.196f, 0.196f, 1)); }

std::vector<RichTextPiece> Text::SplitRichText(std::string_view text) {
  std::vector<RichTextPiece> out;
  size_t plainStart = 0;
  auto flushPlain = [&](size_t end) {
    // Skips empty runs, so adjacent tags have no empty plain piece between them.
    if (end > plainStart) out.push_back({false, text.substr(plainStart, end - plainStart), {}, {}, false});
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      size_t j = i + 1;
      const bool closing = j < text.size() && text[j] == '/';
      if (closing) ++j;
      const size_t nameStart = j;
      while (j < text.size() && IsTagChar(text[j])) ++j;
      // The name has to begin with a letter, so text such as "<3" or "a < b" stays plain.
      if (j > nameStart && std::isalpha(static_cast<unsigned char>(text[nameStart]))) {
        const size_t nameEnd = j;
        size_t valueStart = j;
        if (j < text.size() && (text[j] == '=' || text[j] == ' ')) {
          valueStart = j + 1;
          while (j < text.size() && text[j] != '>' && text[j] != '<') ++j;
        }
        // Without a '>' before the next '<' or the end of the text this is no tag; the scan goes
        // on one character later and the '<' ends up in a plain piece.
        if (j < text.size() && text[j] == '>') {
          flushPlain(i);
          std::string_view value = text.substr(valueStart, j - valueStart);
          // At least two characters are required, so a lone quote is not taken as both the opening
          // and the closing one.
          if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
          out.push_back({true, text.substr(i, j + 1 - i), text.substr(nameStart, nameEnd - nameStart), value, closing});
          i = plainStart = j + 1;
          continue;
        }
      }
    }
    ++i;
  }
  flushPlain(text.size());
  return out;
}

std::string Text::StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const auto& piece : SplitRichText(text))
    if (!piece.tag) out.append(piece.text);
  return out;
}

std::string Text::plainText() const { return supportRichText ? StripRichText(text_) : text_; }

float Text::preferredWidth() const {
  const std::string plain = plainText();
  size_t widest = 0;
  size_t start = 0;
  while (true) {
    const size_t end = plain.find('\n', start);
    // On the last line end is npos and the length is huge, which substr cuts to what remains. For
    // "ab\ncdef" at size 14 the widest line has 4 code points, giving 4 * 14 * 0.5 = 28.
    widest = std::max(widest, CodePoints(std::string_view(plain).substr(start, end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return static_cast<float>(widest) * fontSize_ * 0.5f;
}

float Text::preferredHeight() const {
  if (text_.empty()) return 0;
  // A trailing newline opens another line: "a\n" counts as 2, while empty text has returned 0
  // above.
  const size_t lines = 1 + static_cast<size_t>(std::count(text_.begin(), text_.end(), '\n'));
  return static_cast<float>(lines) * fontSize_ * lineSpacing;
}

}  // namespace platform
