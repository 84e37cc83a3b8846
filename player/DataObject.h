#pragma once
// Player records tied to design records: `DataObject` belongs to one definition (by its id),
// `GroupObject` to one group definition. Each subclass finds its definition in its own asset.
#include <cstdint>
#include <memory>
#include <string>

#include "core/util/BaseData.h"

namespace zelko {

template <class DetailConfig>
class DataObject {
 public:
  using DetailPtr = std::shared_ptr<DetailConfig>;

  // Saved.
  int32_t id = 0;
  int32_t detailId = 0;

  // For loading: sets nothing.
  DataObject() = default;
  // A new record of the definition, with a random id in [0, 2147483647).
  explicit DataObject(const DetailConfig& detail) : id(BaseData::NewId()), detailId(detail.id) {}
  virtual ~DataObject() = default;

  // The definition's name; empty while it is missing.
  virtual std::string ToString() const {
    auto detail = Detail();
    return detail ? detail->name : std::string();
  }
  virtual void Init(int32_t id_, int32_t detailId_) {
    id = id_;
    detailId = detailId_;
  }
  // Finds the definition of `detailId`, or none.
  virtual DetailPtr GetDetail() const = 0;

  int32_t Id() const { return id; }
  int32_t DetailId() const { return detailId; }
  // Looked up on first use and kept; a miss is looked up again on the next read.
  DetailPtr Detail() const {
    if (!_detail) _detail = GetDetail();
    return _detail;
  }

  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("detailId", detailId);
  }

 protected:
  mutable DetailPtr _detail;
};

template <class GroupDetail>
class GroupObject {
 public:
  using DetailPtr = std::shared_ptr<GroupDetail>;

  // Saved: the group definition's id.
  int32_t id = 0;

  GroupObject() = default;
  explicit GroupObject(const GroupDetail& detail) : id(detail.id) {}
  virtual ~GroupObject() = default;

  // Finds the group definition of `id`, or none.
  virtual DetailPtr GetDetail() const = 0;

  int32_t Id() const { return id; }
  // Looked up on first use and kept; a miss is looked up again on the next read.
  DetailPtr Detail() const {
    if (!_detail) _detail = GetDetail();
    return _detail;
  }

  template <class V>
  void Fields(V& v) {
    v("id", id);
  }

 protected:
  mutable DetailPtr _detail;
};

}  // namespace zelko
