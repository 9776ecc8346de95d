#pragma once
// List-view columns sized to what they hold, within the list's width: every column as wide as
// its title and cells when they all fit, the room left going to the last column; otherwise the
// widest columns but those in `keepWhole` are cut to one common width so that together they fill
// the list and no horizontal scroll bar appears. A cut cell still carries its whole text as its
// tool tip (SetCellText). A list too narrow for its columns may scroll sideways instead
// (kScrollSideways): every column keeps its whole width, none is cut to a sliver.

#include <vector>

class QTreeView;

namespace lunvex {

enum class NarrowList { kCutColumns, kScrollSideways };

// Measures every row the view would (a short list's rows, all of them).
void FitColumnsToContent(QTreeView& list, const std::vector<int>& keepWhole = {},
                         NarrowList narrow = NarrowList::kCutColumns);
// Measures the header and the first `sampleRows` rows only, so a fit costs the same however
// long the list is.
void FitColumnsToSample(QTreeView& list, int sampleRows, const std::vector<int>& keepWhole = {});

}  // namespace lunvex
