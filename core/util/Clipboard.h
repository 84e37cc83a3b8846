#pragma once
// The system clipboard's text.
#include <string>

class Clipboard {
 public:
  static void Copy(const std::string& content);
  static std::string Paste();
};
