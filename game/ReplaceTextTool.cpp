/*
 * Collects the labels afresh on each run, then rewrites every occurrence in them.
 */
#include "game/ReplaceTextTool.h"

namespace {
std::string ReplaceAll(std::string text, const std::string& find, const std::string& with) {
  // An empty search text matches at every position, so the loop below would never end.
  if (find.empty()) return text;
  // The search resumes after the inserted text, so replacing "a" with "aa" ends.
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + with.size()))
    text.replace(at, find.size(), with);
  return text;
}
}  // namespace

void ReplaceTextTool::DoReplaceText() {
  listTextReplace.clear();
  for (const auto& child : gameObject()->children()) {
    auto* label = child->GetComponent<platform::Text>();
    if (!label) label = child->GetComponentInChildren<platform::Text>(true);
    if (label) listTextReplace.emplace_back(label);
  }
  for (const auto& ref : listTextReplace)
    if (auto* label = ref.get()) label->set_text(ReplaceAll(label->text(), textNeedReplace, textWantReplace));
}
