/*
 * Cuts the query out of an address and turns it into an ordered list of keys and values. Pairs are
 * split at "&" or ";", then each pair at "=", with one splitter that drops empty pieces doing both
 * jobs.
 */
#include "core/util/UriExt.h"

#include <stdexcept>

namespace {

std::vector<std::string> SplitDroppingEmpty(std::string_view text, std::string_view separators) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the last character, so that the piece at the end of the text is stored as
  // well.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      if (i > start) parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

UriExt::QueryParameters UriExt::DecodeQueryParameters(const std::optional<std::string>& uri) {
  static const char* kNull = "Value cannot be null. (Parameter 'uri')";
  if (!uri) throw std::invalid_argument(kNull);
  std::string_view address = *uri;
  // Cut before the search for "?", so a question mark inside the fragment does not count as a
  // query.
  address = address.substr(0, address.find('#'));  // the fragment is not part of the query
  const auto mark = address.find('?');
  if (mark == std::string_view::npos) throw std::invalid_argument(kNull);
  std::string_view query = address.substr(mark);
  QueryParameters result;
  if (query.empty()) return result;
  while (!query.empty() && query.front() == '?') query.remove_prefix(1);
  for (const auto& item : SplitDroppingEmpty(query, "&;")) {
    const auto parts = SplitDroppingEmpty(item, "=");
    if (parts.empty()) continue;
    std::string value;
    // Puts back the "=" signs between later pieces: "a=b=c" gives key "a" with value "b=c", and a
    // bare "a" gives an empty value.
    for (size_t i = 1; i < parts.size(); ++i) {
      if (i > 1) value += '=';
      value += parts[i];
    }
    bool merged = false;
    for (auto& [key, existing] : result) {
      if (key == parts[0]) {
        // "a=1&b=2&a=3" gives "a" the value "1,3", still ahead of "b".
        existing += ',' + value;
        merged = true;
        break;
      }
    }
    if (!merged) result.emplace_back(parts[0], std::move(value));
  }
  return result;
}

std::optional<std::string> UriExt::Find(const QueryParameters& parameters, std::string_view key) {
  for (const auto& [k, v] : parameters)
    if (k == key) return v;
  return std::nullopt;
}
