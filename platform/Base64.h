#pragma once
// RFC 4648 Base64, standard alphabet, with padding.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Base64 {
 public:
  static std::string Encode(std::span<const uint8_t> bytes);
  static std::string Encode(std::string_view text);
  // nullopt unless the input is canonical padded Base64 (no white space, no stray bits).
  static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
  // The URL-safe alphabet ("-" and "_"), without padding, as signed web requests carry it.
  static std::string EncodeUrl(std::span<const uint8_t> bytes);
  static std::string EncodeUrl(std::string_view text);
  // Padding is accepted but not needed; nullopt for any other character or stray bits.
  static std::optional<std::vector<uint8_t>> DecodeUrl(std::string_view text);
};

}  // namespace platform
