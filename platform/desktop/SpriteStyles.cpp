/*
 * Reads the table of sprite looks from JSON and answers which look and caption belong to a sprite
 * name. Parse resolves inheritance once, so each stored entry is a complete style and a lookup
 * needs only the longest matching prefix. Find and Caption share that lookup through Match and
 * fall back to the default look together.
 */
#include "platform/desktop/SpriteStyles.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform::desktop {
namespace {

using nlohmann::json;

// A missing, mistyped or unreadable colour all come back empty, so the caller keeps the inherited
// one; only the unreadable one is logged.
std::optional<Color> ColorField(const json& j, const char* key) {
  if (!j.contains(key) || !j[key].is_string()) return std::nullopt;
  auto c = ColorUtility::ParseHtmlString(j[key].get<std::string>());
  if (!c) Log::Error("Sprite styles: '" + j[key].get<std::string>() + "' is not a colour");
  return c;
}

float NumberField(const json& j, const char* key, float fallback) {
  return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
}

// Fields present in `j` override `base`.
SpriteStyle Read(const json& j, SpriteStyle base) {
  if (!j.is_object()) return base;
  if (j.contains("shape") && j["shape"].is_string()) {
    const std::string shape = j["shape"].get<std::string>();
    if (shape == "none") base.shape = SpriteStyle::Shape::None;
    else if (shape == "rect") base.shape = SpriteStyle::Shape::Rect;
    else if (shape == "rounded") base.shape = SpriteStyle::Shape::Rounded;
    else if (shape == "ellipse") base.shape = SpriteStyle::Shape::Ellipse;
    else Log::Error("Sprite styles: unknown shape '" + shape + "'");
  }
  base.radius = std::max(0.0f, NumberField(j, "radius", base.radius));
  base.gradient = std::clamp(NumberField(j, "gradient", base.gradient), 0.0f, 1.0f);
  base.border = std::max(0.0f, NumberField(j, "border", base.border));
  base.shadow = std::max(0.0f, NumberField(j, "shadow", base.shadow));
  base.handle = std::clamp(NumberField(j, "handle", base.handle), 0.0f, 1.0f);
  // A style can replace an inherited border colour but cannot go back to having none.
  if (auto c = ColorField(j, "borderColor")) base.borderColor = c;
  if (auto c = ColorField(j, "fill")) base.fill = *c;
  if (j.contains("text") && j["text"].is_string()) base.text = j["text"].get<std::string>();
  base.textSize = std::clamp(NumberField(j, "textSize", base.textSize), 0.0f, 4.0f);
  if (auto c = ColorField(j, "textColor")) base.textColor = *c;
  return base;
}

}  // namespace

SpriteStyle SpriteStyles::Plain() {
  SpriteStyle s;
  s.shape = SpriteStyle::Shape::Rect;
  s.radius = 0;
  s.gradient = 0;
  return s;
}

void SpriteStyles::Load(const std::filesystem::path& file) {
  if (!Files::Exists(file)) return;
  if (auto text = Files::ReadAllText(file)) Parse(*text);
}

bool SpriteStyles::Parse(std::string_view text) {
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("Sprite styles: not a JSON object");
    return false;
  }
  SpriteStyle base = Read(j.value("default", json::object()), SpriteStyle{});
  // One item per prefix, so a style listing three prefixes appears three times. The pointers lead
  // into `j`, which must stay alive and unchanged until the loop below is done.
  std::vector<std::pair<std::string, const json*>> raw;
  if (j.contains("styles") && j["styles"].is_array()) {
    for (const auto& e : j["styles"]) {
      const size_t before = raw.size();
      if (e.is_object() && e.contains("prefix")) {
        const json& p = e["prefix"];
        if (p.is_string()) raw.emplace_back(p.get<std::string>(), &e);
        else if (p.is_array())
          for (const auto& one : p)
            if (one.is_string()) raw.emplace_back(one.get<std::string>(), &e);
      }
      // No growth covers a missing prefix, one of the wrong type and a list without strings.
      if (raw.size() == before) Log::Error("Sprite styles: a style without a prefix is left out");
    }
  }
  // Shorter prefixes first, so each style builds on the one of its longest shorter prefix.
  std::stable_sort(raw.begin(), raw.end(), [](const auto& a, const auto& b) { return a.first.size() < b.first.size(); });
  std::vector<Entry> entries;
  for (auto& [prefix, e] : raw) {
    // For "caseLid", entries "c" and "case" both fit and "case" wins. Equal prefixes do not
    // inherit from each other, as a parent must be strictly shorter.
    const Entry* parent = nullptr;
    for (const auto& done : entries)
      if (done.prefix.size() < prefix.size() && prefix.starts_with(done.prefix) &&
          (!parent || done.prefix.size() > parent->prefix.size()))
        parent = &done;
    // Takes its own copy of the parent's style before push_back, which may move the entries and
    // leave `parent` dangling.
    SpriteStyle style = Read(*e, parent ? parent->style : base);
    entries.push_back({std::move(prefix), std::move(style)});
  }
  // The members change only here, so a text that is refused leaves the earlier table in force.
  default_ = base;
  entries_ = std::move(entries);
  return true;
}

const SpriteStyles::Entry* SpriteStyles::Match(std::string_view sprite) const {
  const Entry* best = nullptr;
  // Two matching prefixes of equal length are the same string; the strict comparison then keeps
  // the one listed first.
  for (const auto& e : entries_)
    if (sprite.starts_with(e.prefix) && (!best || e.prefix.size() > best->prefix.size())) best = &e;
  return best;
}

// The reference points into this object and lasts until the next successful Parse.
const SpriteStyle& SpriteStyles::Find(std::string_view sprite) const {
  const Entry* best = Match(sprite);
  return best ? best->style : default_;
}

// For sprite "title_round3", prefix "title_round" and text "ROUND {rest}" the result is "ROUND 3".
// When only the default look applies there is no prefix, and {rest} is the whole name.
std::string SpriteStyles::Caption(std::string_view sprite) const {
  const Entry* best = Match(sprite);
  const std::string& text = best ? best->style.text : default_.text;
  if (text.empty()) return {};
  const std::string_view rest = sprite.substr(best ? best->prefix.size() : 0);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 6, "{name}") == 0) {
      out.append(sprite);
      i += 6;
    } else if (text.compare(i, 6, "{rest}") == 0) {
      out.append(rest);
      i += 6;
    } else {
      // Other characters, unknown braces included, are copied as they are. Inserted names go
      // straight to `out` and are not searched for placeholders again.
      out += text[i++];
    }
  }
  return out;
}

}  // namespace platform::desktop
