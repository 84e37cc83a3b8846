#pragma once
// Numbers held XOR-masked in memory against memory scanners. The mask is random per type and per
// process, so these values are never saved.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace zelko {

namespace protected_detail {
// 32 mask bytes, each in 1..127, drawn once per process for each type tag.
const std::array<uint8_t, 32>& Entropy(int tag);
// Uniform in [0, maxPos].
uint8_t RandomPos(int maxPos);
// A format of .NET's standard numeric kind: "" or "G", "F<n>", "N<n>", "D<n>" (integers only); other
// formats are logged and give the plain text.
std::string Format(int64_t value, const std::string& format);
std::string Format(float value, const std::string& format);
std::string PlainText(float value);
void LogNullRead(const char* type);
}  // namespace protected_detail

template <class Number, int Tag, int MaxPos>
class ProtectedNumber {
 public:
  static constexpr size_t kSize = sizeof(Number);
  static_assert(MaxPos + kSize <= 32, "the value must fit in the mask");

  constexpr ProtectedNumber() = default;
  ProtectedNumber(Number value) : pos(protected_detail::RandomPos(MaxPos)) {
    std::array<uint8_t, kSize> raw{};
    std::memcpy(raw.data(), &value, kSize);
    Mask(raw);
    encrypted = raw;
  }

  // A default-made value has no bytes; reading it is logged and gives 0.
  bool IsNull() const { return !encrypted.has_value(); }

  Number Value() const {
    if (!encrypted) {
      protected_detail::LogNullRead(TypeText());
      return Number{};
    }
    // Unmasks a copy, so the held bytes stay masked even while being read.
    auto raw = *encrypted;
    Mask(raw);
    Number value;
    std::memcpy(&value, raw.data(), kSize);
    return value;
  }

  Number AddValue(Number b) const { return Value() + b; }

  operator Number() const { return Value(); }
  // Any plain number, so `value + 1.5` or `value + 3L` is never ambiguous with the built-in sum.
  template <class B>
    requires std::is_arithmetic_v<B>
  friend auto operator+(const ProtectedNumber& a, B b) {
    return a.Value() + b;
  }

  std::string ToString() const {
    if constexpr (std::is_floating_point_v<Number>)
      return protected_detail::PlainText(Value());
    else
      return std::to_string(Value());
  }

  std::optional<std::array<uint8_t, kSize>> encrypted;
  uint8_t pos = 0;

 protected:
  static const char* TypeText() {
    if constexpr (Tag == 0) return "ProtectedInt";
    else if constexpr (Tag == 1) return "ProtectedFloat";
    else return "ProtectedLong";
  }

 private:
  void Mask(std::array<uint8_t, kSize>& raw) const {
    const auto& entropy = protected_detail::Entropy(Tag);
    for (size_t i = 0; i < kSize; ++i) raw[i] ^= entropy[pos + i];
  }
};

class ProtectedInt : public ProtectedNumber<int32_t, 0, 28> {
 public:
  using ProtectedNumber::ProtectedNumber;
  std::string ToString() const { return ProtectedNumber::ToString(); }
  std::string ToString(const std::string& format) const { return protected_detail::Format(int64_t{Value()}, format); }
};

class ProtectedFloat : public ProtectedNumber<float, 1, 28> {
 public:
  using ProtectedNumber::ProtectedNumber;
  std::string ToString() const { return ProtectedNumber::ToString(); }
  std::string ToString(const std::string& format) const { return protected_detail::Format(Value(), format); }
};

class ProtectedLong : public ProtectedNumber<int64_t, 2, 24> {
 public:
  using ProtectedNumber::ProtectedNumber;
};

}  // namespace zelko
