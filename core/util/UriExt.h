#pragma once
// The query of an address as key -> value texts (invite links carry "inviteby").
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct UriExt {
  // Keys in the order of their first appearance; a key given more than once has its values joined
  // with ",". Texts stay as they stand in the address (no percent-decoding).
  using QueryParameters = std::vector<std::pair<std::string, std::string>>;

  // Throws std::invalid_argument naming "uri" when there is no address or it has no query ("?").
  static QueryParameters DecodeQueryParameters(const std::optional<std::string>& uri);
  // The value of `key`; none when the key is absent.
  static std::optional<std::string> Find(const QueryParameters& parameters, std::string_view key);
};
