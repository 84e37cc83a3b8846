/*
 * Cuts the comma-separated field list of a record into trimmed names, whose order must match the
 * fields because the JSON visitor pairs them by position.
 */
#include "online/JsonMapper.h"

namespace zelko::json_fields {

std::vector<std::string> SplitNames(std::string_view names) {
  std::vector<std::string> out;
  size_t start = 0;
  // With <=, an empty text still yields one empty name.
  while (start <= names.size()) {
    size_t end = names.find(',', start);
    if (end == std::string_view::npos) end = names.size();
    std::string_view name = names.substr(start, end - start);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\n' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\n' || name.back() == '\t')) name.remove_suffix(1);
    out.emplace_back(name);
    start = end + 1;
  }
  return out;
}

}  // namespace zelko::json_fields
