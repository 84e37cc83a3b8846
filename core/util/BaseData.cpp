/*
 * Draws random record ids and defines the JSON form that Clone copies through.
 */
#include "core/util/BaseData.h"

#include <limits>

#include "core/util/RecordJson.h"
#include "platform/Random.h"

namespace zelko {

BaseData::BaseData(std::string name_) : id(NewId()), name(std::move(name_)) {}

int32_t BaseData::NewId() { return platform::Random::Range(0, std::numeric_limits<int32_t>::max()); }

// CloneAs draws the new id after the copy, overwriting the one carried over by the JSON form.
std::shared_ptr<BaseData> BaseData::Clone() const { return CloneAs<BaseData>(*this); }

ZELKO_JSON_DEFINE(BaseData)
ZELKO_JSON_DEFINE(BaseDefinition)

}  // namespace zelko
