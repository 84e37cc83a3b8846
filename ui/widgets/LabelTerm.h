#pragma once
// Shows a name or a fixed word on a label: the term of the label's localisation component when the
// label carries one, otherwise the text written into the label.
#include <string>

namespace platform {
class Text;
}

namespace zelko {

void ShowOnLabel(platform::Text* label, const std::string& textOrTerm);

// The text a prefix or suffix key stands for: nothing for an empty key, else its translation, or the key
// itself when it has none.
std::string LocalizedText(const std::string& key);

}  // namespace zelko
