#pragma once
// The rows of one board in rank order, each with its place: best score first, then whoever reached it
// first. Finding a player's place, the row at a place and the rows above a score all take time in
// the logarithm of the board's size (a treap whose nodes count their subtrees). Not thread-safe: the
// store guards each index.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelko::tools {

class RankedIndex {
 public:
  struct Row {
    std::string userId;
    uint64_t value = 0;
    int64_t reached = 0;  // the order in which scores were reached; unique on a board
  };

  size_t size() const { return players_.size(); }
  // Sets the player's row (replacing the one it had).
  void Put(const std::string& userId, uint64_t value, int64_t reached);
  // An empty index filled at once with `rows`, given in rank order with one row per player: linear
  // time, where as many Puts would take n log n (the first read of a board of a million players).
  void Build(std::vector<Row> rows);
  // The player's row and its 0-based place, or none.
  std::optional<std::pair<Row, int64_t>> Find(const std::string& userId) const;
  // The row at a 0-based place (below size()).
  const Row& At(int64_t place) const;
  // How many rows have a score above `value`.
  int64_t CountAbove(uint64_t value) const;

 private:
  struct Node {
    Row row;
    uint32_t priority = 0;
    int32_t left = -1, right = -1;
    int64_t count = 1;
  };
  static bool Before(uint64_t value, int64_t reached, const Row& row) {
    return value > row.value || (value == row.value && reached < row.reached);
  }
  int64_t Count(int32_t node) const { return node < 0 ? 0 : nodes_[node].count; }
  void Update(int32_t node) { nodes_[node].count = 1 + Count(nodes_[node].left) + Count(nodes_[node].right); }
  // Splits `node` into the rows ranked before (value, reached) and the rest.
  void Split(int32_t node, uint64_t value, int64_t reached, int32_t& before, int32_t& rest);
  int32_t Merge(int32_t a, int32_t b);
  // The balanced tree of the nodes [from, to) (in rank order); its root, or -1.
  int32_t Balanced(int32_t from, int32_t to);
  void Erase(uint64_t value, int64_t reached);
  int64_t PlaceOf(uint64_t value, int64_t reached) const;

  std::vector<Node> nodes_;
  std::vector<int32_t> free_;
  int32_t root_ = -1;
  std::unordered_map<std::string, std::pair<uint64_t, int64_t>> players_;
  std::minstd_rand random_{20240501};
};

}  // namespace zelko::tools
