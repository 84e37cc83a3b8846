#pragma once
// Replaces a piece of text in the labels of a panel's rows: each direct child's own label, or else
// the first label below it.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"

class ReplaceTextTool : public platform::Component {
 public:
  std::string textWantReplace;
  std::string textNeedReplace;
  std::vector<platform::Ref<platform::Text>> listTextReplace;

  void DoReplaceText();
};
