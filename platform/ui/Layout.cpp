/*
 * Sizes and places rectangles by two passes per axis over the subtrees that hold a layout
 * controller. ForceRebuildLayoutImmediate finds those subtrees with LayoutRoots, then for the
 * horizontal axis and after it the vertical one runs CalculatePass, children before parents, and
 * ControlPass, parents before children. Elements report minimum, preferred and flexible sizes,
 * which LayoutUtility reads; groups total them and later share out the space they got. The order
 * matters: the horizontal calculation gathers a group's children for the later steps, and heights
 * may depend on widths already set.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <unordered_set>
#include <typeinfo>
#include <unordered_map>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// Bounds may cross (min > max): the lower bound is tested first, as the layout math expects.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Keeps the answer of the highest layoutPriority, the larger one on a tie: 30 at priority 1 beats
// 80 at priority 0, while both at 0 give 80. A negative answer means the element has no say, so it
// hides nothing of lower priority. Without an answer the fallback stands.
float Property(const RectTransform* rect, float (ILayoutElement::*prop)() const, float fallback) {
  if (!IsAlive(rect) || !rect->gameObject()) return fallback;
  float best = fallback;
  int priority = INT_MIN;
  for (const auto& c : rect->gameObject()->components()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    auto* element = dynamic_cast<ILayoutElement*>(c.get());
    if (!element) continue;
    const float v = (element->*prop)();
    if (v < 0) continue;
    const int p = element->layoutPriority();
    if (p > priority) {
      best = v;
      priority = p;
    } else if (p == priority && v > best) {
      best = v;
    }
  }
  return best;
}

bool IgnoresLayout(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* ignorer = dynamic_cast<ILayoutIgnorer*>(c.get()); ignorer && ignorer->ignoreLayout()) return true;
  }
  return false;
}

// What a component's class takes part in, found once per class: the passes below run every frame over
// every rectangle, and a cast that fails costs type-name comparisons. Layout interfaces are plain
// (non-virtual) bases, so where they sit inside an object is fixed by its class.
struct Role {
  bool element = false, controller = false, selfController = false;
  // Byte distances from the Component to the interface. They mean something only when the matching
  // flag is true, since 0 is also the value for a class without it.
  std::ptrdiff_t elementAt = 0, controllerAt = 0;
};

std::ptrdiff_t Offset(const Component* c, const void* base) {
  return static_cast<const char*>(base) - reinterpret_cast<const char*>(c);
}

// Casts only for a class not met before. References into the map, lastRole among them, stay valid
// as it grows, because std::unordered_map does not move its elements on a rehash.
const Role& RoleOf(const Component& c) {
  static std::unordered_map<const std::type_info*, Role> roles;
  // Most frames meet the same few classes: the last one looked up is kept at hand.
  static const std::type_info* lastType = nullptr;
  static const Role* lastRole = nullptr;
  const std::type_info* type = &typeid(c);
  if (type == lastType) return *lastRole;
  auto it = roles.find(type);
  if (it == roles.end()) {
    auto* mutable_c = const_cast<Component*>(&c);
    Role role;
    if (auto* e = dynamic_cast<ILayoutElement*>(mutable_c)) role.element = true, role.elementAt = Offset(&c, e);
    if (auto* k = dynamic_cast<ILayoutController*>(mutable_c)) role.controller = true, role.controllerAt = Offset(&c, k);
    role.selfController = dynamic_cast<ILayoutSelfController*>(mutable_c) != nullptr;
    it = roles.emplace(type, role).first;
  }
  lastType = type;
  lastRole = &it->second;
  return it->second;
}

// Steps from the component to its interface without a cast; call it only when role.element is
// true, and with the role of this very class.
ILayoutElement* AsElement(Component& c, const Role& role) {
  return reinterpret_cast<ILayoutElement*>(reinterpret_cast<char*>(&c) + role.elementAt);
}
ILayoutController* AsController(Component& c, const Role& role) {
  return reinterpret_cast<ILayoutController*>(reinterpret_cast<char*>(&c) + role.controllerAt);
}

bool Usable(const Component& c) { return !c.IsDestroyed() && c.isActiveAndEnabled(); }

// Works from the leaves up, so that when a group adds up its children's sizes on this axis, theirs
// are already calculated.
void CalculatePass(RectTransform* rect, int axis) {
  GameObject* go = rect->gameObject();
  if (!go || !go->activeInHierarchy()) return;
  const auto& children = go->children();
  for (size_t i = 0; i < children.size(); ++i) {
    // The copy holds the child while its callbacks run; the index and a fresh size() allow for
    // callbacks that change the list.
    const std::shared_ptr<GameObject> child = children[i];
    if (auto* rt = child->GetComponent<RectTransform>()) CalculatePass(rt, axis);
  }
  const auto& comps = go->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    const std::shared_ptr<Component> c = comps[i];
    const Role& role = RoleOf(*c);
    if (!role.element || !Usable(*c)) continue;
    ILayoutElement* element = AsElement(*c, role);
    if (axis == 0) element->CalculateLayoutInputHorizontal();
    else element->CalculateLayoutInputVertical();
  }
}

// Works from the top down: a group sets its children's sizes before their own controllers run and
// read them. On one object, self controllers run first, so the others start from the size those
// left.
void ControlPass(RectTransform* rect, int axis) {
  GameObject* go = rect->gameObject();
  if (!go || !go->activeInHierarchy()) return;
  auto run = [axis](ILayoutController* controller) {
    if (axis == 0) controller->SetLayoutHorizontal();
    else controller->SetLayoutVertical();
  };
  // Self controllers first, then the others; the components usable when the pass reached the object.
  std::vector<std::shared_ptr<Component>> controllers;
  for (const auto& c : go->components())
    if (RoleOf(*c).controller && Usable(*c)) controllers.push_back(c);
  for (auto& c : controllers)
    if (const Role& role = RoleOf(*c); role.selfController) run(AsController(*c, role));
  for (auto& c : controllers)
    if (const Role& role = RoleOf(*c); !role.selfController) run(AsController(*c, role));
  const auto& children = go->children();
  for (size_t i = 0; i < children.size(); ++i) {
    const std::shared_ptr<GameObject> child = children[i];
    if (auto* rt = child->GetComponent<RectTransform>()) ControlPass(rt, axis);
  }
}

}  // namespace

// ---- LayoutElement ----

// ---- LayoutUtility ----

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
  return Property(rect, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight, 0);
}

// Never below the minimum: a minimum of 50 and a preferred size of 30 give 50. The groups count on
// this when they blend between the two.
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  const float pref = Property(rect, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0);
  return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  return Property(rect, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0);
}

// ---- LayoutRebuilder ----

// ---- ILayoutController ----

namespace {

std::mutex& ControllersLock() {
  static std::mutex lock;
  return lock;
}

// Components can be made on any thread; a rebuild reads the list on the main thread.
std::vector<ILayoutController*>& Controllers() {
  static std::vector<ILayoutController*> controllers;
  return controllers;
}

// The objects under `root` that hold a controller and have none above them up to `root`, in tree
// order: their subtrees are all a rebuild has to visit, and they do not overlap.
std::vector<RectTransform*> LayoutRoots(GameObject* root) {
  std::unordered_set<const GameObject*> holders;
  for (ILayoutController* controller : ILayoutController::Live())
    if (auto* component = dynamic_cast<Component*>(controller); component && !component->IsDestroyed())
      if (GameObject* go = component->gameObject()) holders.insert(go);
  // Objects on the way from `root` down to a holder.
  std::unordered_set<const GameObject*> onTheWay;
  for (const GameObject* go : holders) {
    std::vector<const GameObject*> path;
    const GameObject* at = go;
    while (at && at != root) {
      path.push_back(at);
      at = at->parent();
    }
    // A path that ends without meeting `root` belongs to another tree and is dropped.
    if (at == root) onTheWay.insert(path.begin(), path.end());
  }
  std::vector<RectTransform*> roots;
  auto visit = [&](auto& self, GameObject* go) -> void {
    if (!go->activeInHierarchy()) return;
    if (holders.count(go)) {
      if (auto* rt = go->GetComponent<RectTransform>()) roots.push_back(rt);
      // Stops at the first holder: for root > A > B > C with controllers on B and C only B is
      // returned, as B's passes go on down to C.
      return;
    }
    for (const auto& child : go->children())
      if (onTheWay.count(child.get())) self(self, child.get());
  };
  visit(visit, root);
  return roots;
}

}  // namespace

void ILayoutController::Keep(ILayoutController* controller) {
  std::lock_guard<std::mutex> guard(ControllersLock());
  Controllers().push_back(controller);
}

// The last entry fills the gap, so the list keeps no order; an unknown controller is ignored.
void ILayoutController::Forget(ILayoutController* controller) {
  std::lock_guard<std::mutex> guard(ControllersLock());
  auto& all = Controllers();
  if (auto it = std::find(all.begin(), all.end(), controller); it != all.end()) {
    *it = all.back();
    all.pop_back();
  }
}

int ILayoutController::LiveCount() {
  std::lock_guard<std::mutex> guard(ControllersLock());
  return static_cast<int>(Controllers().size());
}

std::vector<ILayoutController*> ILayoutController::Live() {
  std::lock_guard<std::mutex> guard(ControllersLock());
  return Controllers();
}

namespace {

// Rebuilds under way (a rebuild may start another one for a subtree).
int& RebuildDepth() {
  static int depth = 0;
  return depth;
}

// Rectangles asked to rebuild and not yet covered by a rebuild.
std::vector<Ref<RectTransform>>& Marked() {
  static std::vector<Ref<RectTransform>> marked;
  return marked;
}

// An object counts as under itself, so a rebuild also covers a request for its own rectangle.
bool Under(const GameObject* object, const GameObject* root) {
  for (const GameObject* o = object; o; o = o->parent())
    if (o == root) return true;
  return false;
}

const bool kLayoutRegistered = [] {
  Application::AddResetHook([] { Marked().clear(); });
  return true;
}();

bool& DimensionsPending() {
  static bool pending = false;
  return pending;
}

}  // namespace

bool LayoutRebuilder::IsRebuildingLayout() { return RebuildDepth() > 0; }

void LayoutRebuilder::CheckDimensionsWhenDone() { DimensionsPending() = true; }

// The request only enters the list, and only once. A dead rectangle is ignored, and a request made
// while a rebuild runs is dropped with a warning, so layout callbacks must not count on it.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  (void)kLayoutRegistered;
  if (!IsAlive(rect)) return;
  if (IsRebuildingLayout()) {
    Log::Warning("LayoutRebuilder: " + (rect->gameObject() ? rect->gameObject()->name() : std::string("?")) +
                 " asked for a rebuild during a rebuild; not taken");
    return;
  }
  if (!IsMarkedForRebuild(rect)) Marked().push_back(Ref<RectTransform>(rect));
}

bool LayoutRebuilder::IsMarkedForRebuild(const RectTransform* rect) {
  if (!rect) return false;
  for (const auto& m : Marked())
    if (m.get() == rect) return true;
  return false;
}

// A callback or listener may call it again for a subtree; the inner call runs its own passes and
// leaves the telling of resized rectangles to the outermost one.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!IsAlive(rect) || !rect->gameObject()) {
    Log::Error("LayoutRebuilder: no rectangle to rebuild");
    return;
  }
  auto keep = rect->shared_from_this();
  rect->ForceUpdate();
  // Requests under this rectangle are covered by this rebuild (also when nothing needs laying out).
  std::erase_if(Marked(), [root = rect->gameObject()](const Ref<RectTransform>& m) {
    const RectTransform* r = m.get();
    return !r || Under(r->gameObject(), root);
  });
  if (ILayoutController::LiveCount() == 0) return;
  std::vector<std::pair<std::shared_ptr<Object>, RectTransform*>> roots;
  // Each root is held with its pointer: a callback for one root may destroy another, and IsAlive
  // can then still be asked about it.
  for (RectTransform* rt : LayoutRoots(rect->gameObject())) roots.emplace_back(rt->shared_from_this(), rt);
  {
    // The destructor lowers the depth even when a callback throws; otherwise IsRebuildingLayout
    // would stay true and later requests be refused.
    struct Depth {
      Depth() { ++RebuildDepth(); }
      ~Depth() { --RebuildDepth(); }
    } depth;
    // Horizontal is finished for all roots before vertical starts, so a height may be worked out
    // from a width already set, as GridLayoutGroup does when it counts columns.
    for (int axis = 0; axis < 2; ++axis) {
      for (const auto& [hold, root] : roots)
        if (IsAlive(root)) CalculatePass(root, axis);
      for (const auto& [hold, root] : roots)
        if (IsAlive(root)) ControlPass(root, axis);
    }
    // What the passes resized is told before the rebuild ends, so listeners see it still running; what
    // they resize in turn is told again, a few rounds at most.
    if (RebuildDepth() == 1)
      for (int round = 0; round < 8 && DimensionsPending(); ++round) {
        // Lowered before the call, so a resize made by a listener can raise it again for another
        // round. If it is still raised after eight, it waits for the next outermost rebuild.
        DimensionsPending() = false;
        IRectDimensionsListener::CheckAll();
      }
  }
}

// ---- DrivenRectTransformTracker ----

void DrivenRectTransformTracker::Add(RectTransform* rect, DrivenTransformProperties properties) {
  if (!IsAlive(rect)) return;
  for (auto& e : entries_) {
    if (e.rect.get() == rect) {
      e.properties = e.properties | properties;
      return;
    }
  }
  entries_.push_back({Ref<RectTransform>(rect), properties});
}

DrivenTransformProperties DrivenRectTransformTracker::PropertiesOf(const RectTransform* rect) const {
  for (const auto& e : entries_)
    if (e.rect.get() == rect) return e.properties;
  return DrivenTransformProperties::None;
}

bool DrivenRectTransformTracker::Contains(const RectTransform* rect) const {
  for (const auto& e : entries_)
    if (e.rect.get() == rect) return true;
  return false;
}

// ---- LayoutGroup ----

RectTransform* LayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

// Gathers the children that take part. The vertical calculation and both control steps reuse this
// list through rectChildren, so it has to run first in a rebuild, and derived groups call it
// before they count anything.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  found_.gathered.clear();
  auto* go = gameObject();
  if (!go) return;
  for (auto& child : go->children()) {
    if (child->IsDestroyed() || !child->activeInHierarchy()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt || IgnoresLayout(*child)) continue;
    found_.gathered.push_back(rt);
  }
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  for (const auto& ref : found_.gathered)
    if (auto* rt = ref.get(); rt && rt->gameObject()) out.push_back(rt);
  return out;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  found_.totalMin[axis] = totalMin;
  found_.totalPreferred[axis] = totalPreferred;
  found_.totalFlexible[axis] = totalFlexible;
}

// Reads childAlignment as a 3 by 3 table in row order and gives 0, 0.5 or 1: value 5 is column 2
// and row 1, so 1 horizontally and 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// With 200 available, 120 needed, padding 10 on either side and alignment 0.5, required is 140,
// the surplus 60 and the start 10 + 30 = 40. Content that is too large makes the surplus negative,
// which moves a centred start back.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  const RectTransform* rt = rectTransform();
  const float available = rt ? Axis(rt->rect().size(), axis) : 0.0f;
  const float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  if (!child) return;
  SetChildAlongAxis(child, axis, pos, Axis(child->sizeDelta(), axis));
}

// `pos` runs from the parent's left or top edge to the child's near edge. Both anchors go to the
// top-left corner, so sizeDelta is the plain size and y grows upwards: pos 10, size 40 and pivot
// 0.5 give x = 10 + 20 = 30 or y = -10 - 20 = -30.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  if (!child) return;
  child->set_anchorMin({0, 1});
  child->set_anchorMax({0, 1});
  Vector2 sd = child->sizeDelta();
  SetAxis(sd, axis, size);
  child->set_sizeDelta(sd);
  Vector2 ap = child->anchoredPosition();
  const float p = Axis(child->pivot(), axis);
  SetAxis(ap, axis, axis == 0 ? pos + size * p : -pos - size * (1 - p));
  child->set_anchoredPosition(ap);
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  // A size the group does not control is taken as it stands, so the cell never gets smaller than
  // the child.
  if (!controlSize) {
    min = Axis(child->sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

// Along the group's direction sizes add up: padding 10 in total, spacing 5 and three children with
// a minimum of 20 give 10 + 3 * 25 - 5 = 80. Across it the largest child decides: 20 and 30 give
// 30 + 10 = 40.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True for the axis across the group's direction: width in a vertical group, height in a
  // horizontal one.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto kids = rectChildren();
  for (auto* child : kids) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  if (!alongOtherAxis && !kids.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  // The range from minimum to preferred can't be negative then, which SetChildrenAlongAxis needs
  // for its blend.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Uses the totals CalcAlongAxis stored for this axis, so that must have run before. Across the
// direction each child is fitted on its own; along it the children follow each other from `pos`.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const float size = Axis(rt->rect().size(), axis);
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignmentOnAxis = GetAlignmentOnAxis(axis);
  const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto kids = rectChildren();
  const int count = static_cast<int>(kids.size());

  if (alongOtherAxis) {
    const float innerSize = size - combinedPadding;
    for (auto* child : kids) {
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      // An inner size of 100, a minimum of 20 and a preferred size of 50 give 50 to a rigid child
      // and 100 to a flexible one. An inner size of 10 still gives 20.
      const float required = Clamp(innerSize, min, flexible > 0 ? size : preferred);
      const float start = GetStartOffset(axis, required);
      if (controlSize) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // The child keeps its size and is aligned in its cell: cell 70, child 40 and alignment 0.5
        // give 15.
        const float offsetInCell = (required - Axis(child->sizeDelta(), axis)) * alignmentOnAxis;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float itemFlexibleMultiplier = 0;
  // Space above the preferred total goes to flexible children: a size of 200, a preferred total of
  // 140 and a flexible total of 2 give 30 for each unit.
  const float surplus = size - found_.totalPreferred[axis];
  if (surplus > 0) {
    // No child wants the spare room, so the children are aligned in it as one block.
    // GetStartOffset adds the padding itself, so it is taken out of the total here.
    if (found_.totalFlexible[axis] == 0) pos = GetStartOffset(axis, found_.totalPreferred[axis] - combinedPadding);
    else if (found_.totalFlexible[axis] > 0) itemFlexibleMultiplier = surplus / found_.totalFlexible[axis];
  }
  // How far the children go from minimum (0) to preferred (1). Totals of 80 and 140 in a size of
  // 110 give 0.5, so a child between 20 and 40 gets 30. Equal totals would divide by zero and
  // leave it at 0.
  float minMaxLerp = 0;
  if (found_.totalMin[axis] != found_.totalPreferred[axis])
    minMaxLerp = Clamp((size - found_.totalMin[axis]) / (found_.totalPreferred[axis] - found_.totalMin[axis]), 0, 1);
  for (int k = 0; k < count; ++k) {
    RectTransform* child = kids[reverseArrangement ? count - 1 - k : k];
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    const float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      const float offsetInCell = (childSize - Axis(child->sizeDelta(), axis)) * alignmentOnAxis;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    pos += childSize + spacing;
  }
}

// ---- HorizontalLayoutGroup / VerticalLayoutGroup ----

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }
// ---- GridLayoutGroup ----

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const auto kids = rectChildren();
  const int n = static_cast<int>(kids.size());
  const int cc = std::max(1, constraintCount);
  int minColumns, preferredColumns;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = cc;
  } else if (constraint == Constraint::FixedRowCount) {
    // The small deduction keeps a quotient that float rounding leaves just above a whole number
    // from adding a column.
    minColumns = preferredColumns = static_cast<int>(std::ceil(n / static_cast<float>(cc) - 0.001f));
  } else {
    minColumns = 1;
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  }
  const float step = cellSize.x + spacing.x;
  // The step counts a spacing after each column, so one is taken off. The flexible size of -1 is
  // negative, the kind of answer Property skips.
  SetLayoutInputForAxis(padding.horizontal() + step * minColumns - spacing.x,
                        padding.horizontal() + step * preferredColumns - spacing.x, -1, 0);
}

// With nothing fixed, the rows follow from the width already set: width 320, no padding, cells of
// 100 and spacing 10 give 330 / 110 = 3 columns, so 7 children need 3 rows. The last column needs
// no spacing after it, hence the spacing added to the width.
void GridLayoutGroup::CalculateLayoutInputVertical() {
  const auto kids = rectChildren();
  const int n = static_cast<int>(kids.size());
  const int cc = std::max(1, constraintCount);
  int minRows;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(cc) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = cc;
  } else {
    const RectTransform* rt = rectTransform();
    const float width = rt ? rt->rect().width : 0.0f;
    const float step = cellSize.x + spacing.x;
    // A step of 0 or less can't be divided by and puts all cells in one row. The added 0.001 keeps
    // a column that fits exactly.
    const int cellCountX =
        step <= 0 ? INT_MAX
                  : std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / step)));
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(cellCountX)));
  }
  const float space = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

// Finds how many cells a row and a column may hold, then how many are in use, aligns that used
// block and turns each index into a column and row.
void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto kids = rectChildren();
  const int n = static_cast<int>(kids.size());
  if (axis == 0) {
    // Sizes only; positions need both axes and come in the vertical pass.
    for (auto* child : kids) {
      child->set_anchorMin({0, 1});
      child->set_anchorMax({0, 1});
      child->set_sizeDelta(cellSize);
    }
    return;
  }
  const RectTransform* rt = rectTransform();
  if (!rt || n == 0) return;
  const Rect r = rt->rect();
  const int cc = std::max(1, constraintCount);
  int cellCountX = 1, cellCountY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = cc;
    if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = cc;
    if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
  } else {
    const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
    cellCountX = stepX <= 0 ? INT_MAX
                            : std::max(1, static_cast<int>(std::floor(
                                              (r.width - padding.horizontal() + spacing.x + 0.001f) / stepX)));
    cellCountY = stepY <= 0 ? INT_MAX
                            : std::max(1, static_cast<int>(std::floor(
                                              (r.height - padding.vertical() + spacing.y + 0.001f) / stepY)));
  }
  // The corner's value holds both directions: odd counts from the right, 2 and above from the
  // bottom; 3 is both.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // Only the used cells count for alignment: 2 children where 5 columns fit use 2 columns and 1
    // row.
    actualX = ClampInt(cellCountX, 1, n);
    actualY = ClampInt(cellCountY, 1, static_cast<int>(std::ceil(n / static_cast<double>(cellsPerMainAxis))));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = ClampInt(cellCountY, 1, n);
    actualX = ClampInt(cellCountX, 1, static_cast<int>(std::ceil(n / static_cast<double>(cellsPerMainAxis))));
  }
  const Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                         actualY * cellSize.y + (actualY - 1) * spacing.y};
  const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == Axis::Horizontal) {
      // Filling by rows with 3 per row puts index 5 in column 2 and row 1; filling by columns
      // swaps the two.
      px = i % cellsPerMainAxis;
      py = i / cellsPerMainAxis;
    } else {
      px = i / cellsPerMainAxis;
      py = i % cellsPerMainAxis;
    }
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(kids[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
    SetChildAlongAxis(kids[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
  }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1); }

// Reads the sizes reported on its own object, so the calculation for this axis must come first, as
// the pass order has it.
void ContentSizeFitter::Fit(int axis) {
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const float size =
      mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace platform
