/*
 * Builds an item from its kind, finds and edits its property details, and resolves its unlock
 * content and its view on first use. The kind comes from the ItemAsset singleton, and property
 * details are matched to the kind's property definitions by id. Content and view are remembered
 * only once obtained, so a failed attempt is repeated on the next call.
 */
#include "definitions/ItemDetail.h"

#include <algorithm>

#include "core/util/RecordJson.h"
#include "definitions/ItemAsset.h"
#include "platform/Log.h"

namespace zelko {

using data_detail::FirstById;

namespace {

// Erases the first match only and leaves the list alone when there is none. Entries are
// dereferenced unchecked, so the list must hold no nulls.
template <class List>
void RemoveById(List& list, int32_t id) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& d) { return d->id == id; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

// Amounts are copied, so a later change to the kind does not reach items already made: a kind with
// init 5 and capacity -1 gives an item that keeps 5 and -1. The kind's property lists must hold no
// null entries, as each is dereferenced.
ItemDetail::ItemDetail(const ItemDefinition& definition)
    : BaseDetail(definition), initAmount(definition.init), capacity(definition.capacity) {
  for (const auto& d : definition.stats) AddStat(*d);
  for (const auto& d : definition.attributes) AddAttr(*d);
  for (const auto& d : definition.refs) AddRef(*d);
  for (const auto& d : definition.assetRefs) AddAssetReference(*d);
  for (const auto& d : definition.enums) AddEnum(*d);
}

// Searches the singleton asset, whereas ItemAsset::Init searches the asset being initialised; the
// two agree only when that asset is the singleton.
std::shared_ptr<ItemDefinition> ItemDetail::GetDefinition(int32_t id) const {
  return ItemAsset::Ins()->FindDefinition(id);
}

std::shared_ptr<StatDetail> ItemDetail::Stat(int32_t id) const { return FirstById(stats, id); }
std::shared_ptr<AttributeDetail> ItemDetail::Attr(int32_t id) const { return FirstById(attributes, id); }
std::shared_ptr<ReferenceDetail> ItemDetail::Reference(int32_t id) const { return FirstById(refs, id); }
std::shared_ptr<AssetReferenceDetail> ItemDetail::AssetReference(int32_t id) const {
  return FirstById(assetReferences, id);
}
// The type is written zelko::EnumDetail because inside the class the plain name means this method.
std::shared_ptr<zelko::EnumDetail> ItemDetail::EnumDetail(int32_t id) const { return FirstById(enums, id); }

// The Add methods do not look for an existing detail. Adding the same definition twice gives two
// details, and one Remove call takes away only the first.
void ItemDetail::AddStat(const StatDefinition& d) { stats.push_back(std::make_shared<StatDetail>(d)); }
void ItemDetail::AddAttr(const AttributeDefinition& d) { attributes.push_back(std::make_shared<AttributeDetail>(d)); }
void ItemDetail::AddRef(const ReferenceDefinition& d) { refs.push_back(std::make_shared<ReferenceDetail>(d)); }
void ItemDetail::AddAssetReference(const AssetReferenceDefinition& d) {
  assetReferences.push_back(std::make_shared<AssetReferenceDetail>(d));
}
void ItemDetail::AddEnum(const EnumPropertyDefinition& d) { enums.push_back(std::make_shared<zelko::EnumDetail>(d)); }

void ItemDetail::RemoveStat(const StatDefinition& d) { RemoveById(stats, d.id); }
void ItemDetail::RemoveAttr(const AttributeDefinition& d) { RemoveById(attributes, d.id); }
void ItemDetail::RemoveRef(const ReferenceDefinition& d) { RemoveById(refs, d.id); }
void ItemDetail::RemoveAssetReference(const AssetReferenceDefinition& d) { RemoveById(assetReferences, d.id); }
void ItemDetail::RemoveEnum(const EnumPropertyDefinition& d) { RemoveById(enums, d.id); }

std::shared_ptr<UnlockContentDetail> ItemDetail::UnlockContent() const {
  // Content already held is returned before the kind is checked, so content set by
  // SetUnlockContent is given out for any kind. Writing unlockContentId directly has no effect
  // once content is held.
  if (unlockContent_) return unlockContent_;
  // An item whose kind is gone is treated as not unlocked by progress.
  auto kind = Definition();
  if (!kind || !kind->unlockedByProgress) return unlockContent_;
  unlockContent_ = UnlockContentAsset::Ins()->FindContent(unlockContentId);
  return unlockContent_;
}

void ItemDetail::SetUnlockContent(std::shared_ptr<UnlockContentDetail> content) {
  // The id must be read before the move below, which leaves `content` null. Null content stores -1
  // and empties the held pointer, so the next read may search again.
  unlockContentId = content ? content->id : -1;
  unlockContent_ = std::move(content);
}

UIItemDetail* ItemDetail::UIPrefab() {
  auto kind = Definition();
  // Checked before the existing view, so a kind without a template gives null even if a view was
  // made earlier.
  if (!kind || !kind->uiPrefab) return nullptr;
  if (UIItemDetail* view = view_.get()) return view;

  platform::GameObject* source = platform::ObjectTemplates::Load(kind->uiPrefab.name);
  auto* sourceView = source ? source->GetComponent<UIItemDetail>() : nullptr;
  if (!sourceView) {
    platform::Log::Error("ItemDetail: the view template \"" + kind->uiPrefab.name + "\" of \"" + name + "\" " +
                         (source ? "has no UIItemDetail" : "does not exist"));
    return nullptr;
  }
  // One container for the views of every item, kept across scene loads.
  static platform::Ref<platform::GameObject> container;
  // Tested on each creation rather than once, so a container that has been destroyed is replaced.
  if (!container) {
    container = platform::Ref<platform::GameObject>(platform::GameObject::Create("UI Item Prefabs"));
    platform::DontDestroyOnLoad(container.get());
  }
  UIItemDetail* view = platform::Instantiate(sourceView, container.get());
  if (!view) return nullptr;
  view->gameObject()->set_name(name);
  // Locking the weak pointer yields null when no shared_ptr owns the item, where shared_from_this
  // would throw.
  view->SetItemDetail(weak_from_this().lock());
  view_ = platform::Ref<UIItemDetail>(view);
  return view;
}

ZELKO_JSON_DEFINE(ItemDetail)

}  // namespace zelko
