/*
 * Keeps a board's rows in a treap whose nodes live in one vector and name their children by index,
 * -1 meaning none. players_ holds each player's current score and order of reaching, the exact key
 * needed to find their node, so a replacement first removes the old row by that key and then
 * inserts the new one. Changes split the tree at a key and merge the parts again, recomputing
 * subtree counts on the way back up. Lookups by place or score walk down from root_ and add up
 * those counts.
 */
#include "tools/leaderboard_server/RankedIndex.h"

#include <algorithm>
#include <functional>

namespace zelko::tools {

// The output references often point at child links of the node being split, so the recursion
// rewires the tree in place; this works because node is passed by value and nodes_ does not grow
// meanwhile. A row equal to the key goes to rest, which lets Erase find it as the first row there.
void RankedIndex::Split(int32_t node, uint64_t value, int64_t reached, int32_t& before, int32_t& rest) {
  if (node < 0) {
    before = rest = -1;
    return;
  }
  if (Before(nodes_[node].row.value, nodes_[node].row.reached, Row{{}, value, reached})) {
    Split(nodes_[node].right, value, reached, nodes_[node].right, rest);
    before = node;
  } else {
    Split(nodes_[node].left, value, reached, before, nodes_[node].left);
    rest = node;
  }
  Update(node);
}

// Needs all rows of a to rank before those of b. The higher priority becomes the root, so parents
// never fall below their children.
int32_t RankedIndex::Merge(int32_t a, int32_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  if (nodes_[a].priority > nodes_[b].priority) {
    nodes_[a].right = Merge(nodes_[a].right, b);
    Update(a);
    return a;
  }
  nodes_[b].left = Merge(a, nodes_[b].left);
  Update(b);
  return b;
}

void RankedIndex::Erase(uint64_t value, int64_t reached) {
  int32_t before = -1, rest = -1;
  Split(root_, value, reached, before, rest);
  // The first row of `rest` is the one to go.
  int32_t parent = -1, node = rest;
  while (node >= 0 && nodes_[node].left >= 0) {
    parent = node;
    node = nodes_[node].left;
  }
  // A key that is not on the board leaves the tree's rows as they were: both parts are simply
  // merged back.
  if (node >= 0 && nodes_[node].row.value == value && nodes_[node].row.reached == reached) {
    const int32_t right = nodes_[node].right;
    if (parent < 0) {
      rest = right;
    } else {
      nodes_[parent].left = right;
    }
    // Counts on the way down shrink by one.
    for (int32_t n = rest; n >= 0 && n != right; n = nodes_[n].left) --nodes_[n].count;
    nodes_[node].row.userId.clear();
    free_.push_back(node);
  }
  root_ = Merge(before, rest);
}

void RankedIndex::Put(const std::string& userId, uint64_t value, int64_t reached) {
  auto [it, fresh] = players_.try_emplace(userId, value, reached);
  if (!fresh) {
    // The old key must be read from players_ before it is overwritten, or the old row could no
    // longer be found.
    Erase(it->second.first, it->second.second);
    it->second = {value, reached};
  }
  int32_t node;
  if (!free_.empty()) {
    node = free_.back();
    free_.pop_back();
    // A reused slot still has its former children and count, so it is reset to a single detached
    // node.
    nodes_[node] = Node{};
  } else {
    node = static_cast<int32_t>(nodes_.size());
    nodes_.emplace_back();
  }
  nodes_[node].row = Row{userId, value, reached};
  nodes_[node].priority = static_cast<uint32_t>(random_());
  int32_t before = -1, rest = -1;
  Split(root_, value, reached, before, rest);
  root_ = Merge(Merge(before, node), rest);
}

int32_t RankedIndex::Balanced(int32_t from, int32_t to) {
  if (from >= to) return -1;
  // Nodes lie in rank order, so the middle one has the better rows on its left: for [0, 7) the
  // root is 3, with children 1 and 5.
  const int32_t mid = from + (to - from) / 2;
  nodes_[mid].left = Balanced(from, mid);
  nodes_[mid].right = Balanced(mid + 1, to);
  Update(mid);
  return mid;
}

void RankedIndex::Build(std::vector<Row> rows) {
  nodes_.clear();
  free_.clear();
  players_.clear();
  players_.reserve(rows.size());
  nodes_.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    players_.emplace(rows[i].userId, std::pair(rows[i].value, rows[i].reached));
    nodes_[i].row = std::move(rows[i]);
  }
  root_ = Balanced(0, static_cast<int32_t>(nodes_.size()));
  // Random priorities as Put would draw them, handed out from the highest down level by level: each
  // node's is then above its children's, and later Puts and Erases keep the tree balanced.
  std::vector<uint32_t> priorities(nodes_.size());
  for (auto& priority : priorities) priority = static_cast<uint32_t>(random_());
  std::sort(priorities.begin(), priorities.end(), std::greater<>());
  std::vector<int32_t> level;
  if (root_ >= 0) level.push_back(root_);
  size_t next = 0;
  for (size_t at = 0; at < level.size(); ++at) {
    Node& node = nodes_[level[at]];
    node.priority = priorities[next++];
    if (node.left >= 0) level.push_back(node.left);
    if (node.right >= 0) level.push_back(node.right);
  }
}

// With scores 90, 80 and 70 and the root at 80, the key of 70 passes the root (one on its left
// plus itself, 2), then stops: place 2.
int64_t RankedIndex::PlaceOf(uint64_t value, int64_t reached) const {
  int64_t place = 0;
  for (int32_t node = root_; node >= 0;) {
    const Node& n = nodes_[node];
    if (Before(n.row.value, n.row.reached, Row{{}, value, reached})) {
      place += Count(n.left) + 1;
      node = n.right;
    } else {
      node = n.left;
    }
  }
  return place;
}

std::optional<std::pair<RankedIndex::Row, int64_t>> RankedIndex::Find(const std::string& userId) const {
  const auto it = players_.find(userId);
  if (it == players_.end()) return std::nullopt;
  const auto [value, reached] = it->second;
  return std::pair(Row{userId, value, reached}, PlaceOf(value, reached));
}

const RankedIndex::Row& RankedIndex::At(int64_t place) const {
  int32_t node = root_;
  for (;;) {
    const Node& n = nodes_[node];
    const int64_t left = Count(n.left);
    if (place < left) {
      node = n.left;
    } else if (place == left) {
      return n.row;
    } else {
      // The rows skipped are taken off, as the right subtree counts its places from 0.
      place -= left + 1;
      node = n.right;
    }
  }
}

// Equal scores send the walk left, so ties are not counted: of 90, 80, 80 and 70, one is above 80.
int64_t RankedIndex::CountAbove(uint64_t value) const {
  int64_t count = 0;
  for (int32_t node = root_; node >= 0;) {
    const Node& n = nodes_[node];
    if (n.row.value > value) {
      count += Count(n.left) + 1;
      node = n.right;
    } else {
      node = n.left;
    }
  }
  return count;
}

}  // namespace zelko::tools
