#pragma once
// Shows a name or a fixed word on a label: the term of the label's localisation component when the
// label carries one, otherwise the text written into the label.
#include <string>

namespace platform {
class Text;
}

namespace zelko {

void ShowOnLabel(platform::Text* label, const std::string& textOrTerm);

}  // namespace zelko
