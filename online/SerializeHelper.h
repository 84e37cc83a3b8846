#pragma once
// Typed records to and from JSON text through the one JSON object mapper.
#include <string>
#include <string_view>

#include "online/JsonMapper.h"

namespace zelko {

class SerializeHelper {
 public:
  // Compact JSON written by the mapper.
  template <class T>
  static std::string Serialize(const T& record) {
    return JsonMapper::Write(record);
  }
  // A new T mapped from the text; fields that do not map keep their defaults. Throws the reader's
  // error (nlohmann::json::parse_error) when the text is not JSON.
  template <class T>
  static T Deserialize(std::string_view json) {
    return JsonMapper::Read<T>(json);
  }
};

}  // namespace zelko
