#pragma once
// Records: the classes kept as JSON (design data, save files, the cloud document, configuration).
// A record names its saved fields once, in a member template, base class first; the JSON write, the
// strict read and the lenient read all come from that one list:
//
//   class ShopLayer : public Cloneable {
//    public:
//     std::string name;
//     int32_t shopId = 0;
//     std::vector<std::shared_ptr<ShopItemDetail>> shopItems;
//
//     template <class V>
//     void Fields(V& v) {
//       v("name", name);            // the JSON key, then the member
//       v("shopId", shopId);
//       v("shopItems", shopItems);
//     }
//   };
//   ZELKO_JSON(ShopLayer)          // after the class, in its namespace (this header is enough)
//
//   // ShopLayer.cpp, in the same namespace:
//   #include "core/util/RecordJson.h"
//   ZELKO_JSON_DEFINE(ShopLayer)
//
// A derived record starts its list with `Base::Fields(v);`. What the list gives:
// - write: `nlohmann::json j = layer;` (an object; a missing shared record is null, an enum its number);
// - strict read, for design data and save files: `j.get<ShopLayer>()` / `from_json`, or
//   `json_io::ReadStrict(j, layer)` for a Result; the first bad value fails the read with its path
//   ("shopItems[2].price.value: ..."). An asset type (a platform::Asset) reads all or nothing and logs
//   "<Asset>: <path>: <what>" instead of throwing;
// - lenient read, for the cloud document and configuration: `json_io::ReadLenient(j, layer, format,
//   source)`; a bad value is logged with its path and skipped, the field keeps its value.
// In every read a missing key keeps the member's value; after a read the record's
// `OnAfterDeserialize()`, when it has one, is called. Value types with a JSON form of their own (ids,
// sprite names, protected numbers) keep their own to_json / from_json and are read through them.
//
// How a member is kept follows from its C++ type (numbers, bool, text, enums as numbers, lists, arrays,
// maps, integer-keyed maps as objects keyed by the decimal text, optionals, shared records, nested
// records, nlohmann::json); an integer reads only an integral number within its type. A date-time
// names its form. A third argument chooses another form for one field; the options are below, and any
// class with
//   nlohmann::json Write(const T&) const;  bool Read(const nlohmann::json&, T&, const json_io::Reader&) const;
// is one too (Read reports a bad value through the reader and answers false).
//
// A player-state class lists its saved fields the same way, with ZELKO_SAVED_FIELDS(Base, a, b) or a
// Fields list and BaseUserData::WriteSaved / ReadSaved. A class that clones itself through its JSON
// form (ZELKO_CLONE_DATA, ZELKO_CLONE_VALUE) needs its ZELKO_JSON.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Result.h"

namespace zelko::json_io {

class Reader;

// Marks the functions that ZELKO_JSON declares for exactly one type, so a derived record that lacks
// them is never read or written as its base.
template <class T>
struct Exactly {};

// Field options.
// An empty optional leaves its key out instead of writing null.
struct OmitNone {};
// A shared record may be null: null reads as none. (Without it, only value types such as ids may be.)
struct Nullable {};
// A date-time as its tick count (a 64-bit integer within the calendar's range).
struct Ticks {};
// An enumeration that also reads the name of one of `list` (index = value); only those values read.
struct Names {
  const std::vector<std::string>& list;
};
// nlohmann::json that must be a JSON object.
struct AnyObject {};

// The engine's entry points for code that must name them in a header (templates of records); they are
// defined in RecordJson.h, which the .cpp that uses them includes.
template <class T>
void WriteFields(nlohmann::json& out, const T& record);
template <class T>
void ReadFields(const nlohmann::json& j, T& record);
template <class T>
void ReadFieldsWhole(const nlohmann::json& j, T& record);
template <class T>
platform::Result<> ReadAsset(const nlohmann::json& j, T& asset, std::string_view name);

// Copies a record through its JSON form, as Clone does: what the copy holds is what a save keeps.
// InvalidCastException when the form does not read back.
using WriteFn = void (*)(nlohmann::json&, const void*);
using ReadFn = bool (*)(const nlohmann::json&, void*, const Reader&);
void CopyThroughJson(const void* from, void* to, WriteFn write, ReadFn read);

template <class T>
void CopyRecord(const T& from, T& to) {
  CopyThroughJson(
      &from, &to, [](nlohmann::json& j, const void* s) { json_write(j, *static_cast<const T*>(s), Exactly<T>{}); },
      [](const nlohmann::json& j, void* d, const Reader& at) {
        return json_read(j, *static_cast<T*>(d), at, Exactly<T>{});
      });
}

}  // namespace zelko::json_io

// Declares the JSON functions of a record; use after the class, in its namespace.
#define ZELKO_JSON(Type)                                                                                 \
  void to_json(::nlohmann::json& j, const Type& v);                                                      \
  void from_json(const ::nlohmann::json& j, Type& v);                                                    \
  void json_write(::nlohmann::json& j, const Type& v, ::zelko::json_io::Exactly<Type>);                  \
  bool json_read(const ::nlohmann::json& j, Type& v, const ::zelko::json_io::Reader& at,                 \
                 ::zelko::json_io::Exactly<Type>);
