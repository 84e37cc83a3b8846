/*
 * Places the cells of a grid in two passes that share SetCellsAlongAxis. The horizontal pass gives
 * each child its anchors and size; the other pass works out columns and rows, then writes both
 * coordinates, since wrapping can depend on the width as well as the height. Cells are taken line
 * by line, and the start offset is worked out anew for each line, so a short last line gets its
 * own. The tracker is refilled in each horizontal pass.
 */
#include "ui/widgets/GridLayoutGroupExt.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace zelko {

using platform::DrivenTransformProperties;
using platform::RectTransform;

namespace {

// Rounds the quotient up for a count of zero or more and a positive divisor: 7 cells in lines of 3
// give 2 + 1 = 3 lines.
int CeilDiv(int n, int d) { return n / d + (n % d > 0 ? 1 : 0); }

// Flexible count along one axis: how many cells fit, at least one.
int FittingCells(float size, float padding, float spacing, float cell) {
  // N cells have N - 1 gaps, so one spacing is added to the room before dividing. With size 340,
  // padding 20, spacing 10 and cells of 100 that is 330.001 / 110, so 3 cells; the 0.001 keeps an
  // exact fit from rounding down to 2.
  const float step = cell + spacing;
  // Cells that take no room would divide by zero; the huge count puts all children on one line and
  // is clamped to the child count later.
  if (step <= 0) return INT_MAX;
  return std::max(1, static_cast<int>(std::floor((size - padding + spacing + 0.001f) / step)));
}

}  // namespace

void GridLayoutGroupExt::SetCellsAlongAxis(int axis) {
  const auto children = rectChildren();
  const int n = static_cast<int>(children.size());
  if (axis == 0) {
    // Starting from an empty tracker drops the children that have since left the grid.
    run_.tracker.Clear();
    for (RectTransform* child : children) {
      run_.tracker.Add(child, DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPosition |
                                  DrivenTransformProperties::SizeDelta);
      child->set_anchorMin({0, 1});
      child->set_anchorMax({0, 1});
      child->set_sizeDelta(cellSize);
    }
    return;
  }
  const RectTransform* own = rectTransform();
  // Besides having nothing to place, zero children would give the clamps below an upper bound
  // under their lower one, which std::clamp does not allow.
  if (!own || n == 0) return;
  const float width = own->rect().width, height = own->rect().height;

  int columns = 1, rows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    // At least one, because this count becomes the divisor perLine.
    columns = std::max(1, constraintCount);
    if (n > columns) rows = CeilDiv(n, columns);
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
    if (n > rows) columns = CeilDiv(n, rows);
  } else {
    columns = FittingCells(width, static_cast<float>(padding.horizontal()), spacing.x, cellSize.x);
    rows = FittingCells(height, static_cast<float>(padding.vertical()), spacing.y, cellSize.y);
  }

  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  const bool horizontalLines = startAxis == Axis::Horizontal;
  int perLine, usedColumns, usedRows;
  if (horizontalLines) {
    perLine = columns;
    // The used counts measure the block to be aligned, not the wrapping: 2 children with room for
    // 5 columns still wrap at 5 but are aligned as a block of 2.
    usedColumns = std::clamp(columns, 1, n);
    usedRows = std::clamp(rows, 1, CeilDiv(n, perLine));
  } else {
    perLine = rows;
    usedRows = std::clamp(rows, 1, n);
    usedColumns = std::clamp(columns, 1, CeilDiv(n, perLine));
  }
  const int fullLines = n / perLine;
  const int rest = n % perLine;

  float startX = 0, startY = 0;
  int previousLine = -1;
  for (int i = 0; i < n; ++i) {
    const int line = i / perLine;
    const int place = i % perLine;
    if (line != previousLine) {
      // The last, partly filled line is aligned by its own cell count.
      const int cells = line == fullLines ? rest : perLine;
      float requiredWidth, requiredHeight;
      if (horizontalLines) {
        requiredWidth = cells * cellSize.x + (cells - 1) * spacing.x;
        requiredHeight = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
      } else {
        requiredWidth = usedColumns * cellSize.x + (usedColumns - 1) * spacing.x;
        requiredHeight = cells * cellSize.y + (cells - 1) * spacing.y;
      }
      // Centred in a width of 400 without padding, with cells of 100 and spacing 10, a full line
      // of 3 needs 320 and starts at 40; a last line of one cell needs 100 and starts at 150,
      // which is where the middle column stands.
      startX = GetStartOffset(0, requiredWidth);
      startY = GetStartOffset(1, requiredHeight);
      previousLine = line;
    }
    int column = horizontalLines ? place : line;
    int row = horizontalLines ? line : place;
    if (cornerX == 1) column = usedColumns - 1 - column;
    if (cornerY == 1) row = usedRows - 1 - row;
    SetChildAlongAxis(children[static_cast<size_t>(i)], 0, startX + (cellSize.x + spacing.x) * column, cellSize.x);
    SetChildAlongAxis(children[static_cast<size_t>(i)], 1, startY + (cellSize.y + spacing.y) * row, cellSize.y);
  }
}

}  // namespace zelko
