#pragma once
// Field-by-field reading of the configuration assets. A hand-edited file must never stop the app:
// a field of the wrong kind is logged with the file and the field and keeps its default, and the
// caller learns that the record was not read cleanly.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace zelko {

class ConfigReader {
 public:
  // `file` names the asset in messages ("GameAssets/Profiles.json"); `where` the record inside it.
  ConfigReader(const nlohmann::json& json, std::string file, std::string where = {})
      : json_(json), file_(std::move(file)), where_(std::move(where)) {
    if (!json_.is_object()) {
      Fail("", "must be a JSON object");
    }
  }

  const std::string& file() const { return file_; }
  // False once any field could not be read.
  bool ok() const { return ok_; }
  bool IsObject() const { return json_.is_object(); }
  bool Has(const char* field) const { return json_.is_object() && json_.contains(field); }
  const nlohmann::json& Raw(const char* field) const { return json_.at(field); }

  // A missing field keeps its default silently, as the editor leaves new fields out of old assets.
  void Read(const char* field, bool& out) {
    if (!Has(field)) return;
    const auto& v = json_.at(field);
    if (v.is_boolean()) out = v.get<bool>();
    else Fail(field, "must be true or false");
  }

  void Read(const char* field, int32_t& out) {
    if (!Has(field)) return;
    const auto& v = json_.at(field);
    if (!ReadInt(v, out)) Fail(field, "must be a 32-bit whole number");
  }

  void Read(const char* field, float& out) {
    if (!Has(field)) return;
    const auto& v = json_.at(field);
    if (v.is_number()) out = v.get<float>();
    else Fail(field, "must be a number");
  }

  void Read(const char* field, std::string& out) {
    if (!Has(field)) return;
    const auto& v = json_.at(field);
    if (v.is_string()) out = v.get<std::string>();
    else Fail(field, "must be a text");
  }

  // Enumerations: their number, or the name of one of `names` (index = value).
  template <class E>
    requires std::is_enum_v<E>
  void Read(const char* field, E& out, const std::vector<std::string>& names) {
    if (!Has(field)) return;
    const auto& v = json_.at(field);
    int32_t number = 0;
    if (ReadInt(v, number) && number >= 0 && number < static_cast<int32_t>(names.size())) {
      out = static_cast<E>(number);
      return;
    }
    if (v.is_string()) {
      for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == v.get_ref<const std::string&>()) {
          out = static_cast<E>(i);
          return;
        }
      }
    }
    std::string allowed;
    for (size_t i = 0; i < names.size(); ++i) allowed += (i ? ", " : "") + names[i] + " (" + std::to_string(i) + ")";
    Fail(field, "must be one of " + allowed);
  }

  // Marks the record as not cleanly read, with the reason.
  void Fail(const std::string& field, const std::string& problem) {
    ok_ = false;
    std::string at = where_;
    if (!field.empty()) at += (at.empty() ? "" : ".") + field;
    platform::Log::Error(file_ + ": " + (at.empty() ? std::string("the asset") : "field \"" + at + "\"") + " " +
                         problem);
  }

  std::string Where(const std::string& field) const { return where_.empty() ? field : where_ + "." + field; }

 private:
  static bool ReadInt(const nlohmann::json& v, int32_t& out) {
    if (v.is_number_integer()) {
      const auto wide = v.get<int64_t>();
      if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;
      if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return false;
      out = static_cast<int32_t>(wide);
      return true;
    }
    return false;
  }

  const nlohmann::json& json_;
  std::string file_;
  std::string where_;
  bool ok_ = true;
};

}  // namespace zelko
