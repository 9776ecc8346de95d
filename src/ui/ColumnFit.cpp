#include "ui/ColumnFit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <numeric>
#include <vector>

namespace lunvex {

namespace {

// A little air between a cell's text and the next column, so that the rounding of a text's
// width never elides its last character.
constexpr int kColumnSlack = 4;

int ColumnCount(const QTreeView& list) {
    return list.model() != nullptr ? list.model()->columnCount() : 0;
}

int RowCount(const QTreeView& list) {
    return list.model() != nullptr ? list.model()->rowCount() : 0;
}

std::vector<int> WantedWidths(QTreeView& list) {
    std::vector<int> wanted;
    for (int column = 0; column < ColumnCount(list); ++column) {
        // The tree view keeps its own sizeHintForColumn protected; the base class's is public.
        const QAbstractItemView& view = list;
        wanted.push_back(std::max(list.header()->sectionSizeHint(column),
                                  view.sizeHintForColumn(column) + kColumnSlack));
    }
    return wanted;
}

// The widths the header and the first `sampleRows` rows want.
std::vector<int> SampledWidths(QTreeView& list, int sampleRows) {
    std::vector<int> wanted;
    const int rows = std::min(RowCount(list), sampleRows);
    for (int column = 0; column < ColumnCount(list); ++column) {
        int widest = 0;
        for (int row = 0; row < rows; ++row) {
            widest =
                std::max(widest, list.sizeHintForIndex(list.model()->index(row, column)).width());
        }
        wanted.push_back(std::max(list.header()->sectionSizeHint(column), widest + kColumnSlack));
    }
    return wanted;
}

// The width above which columns are cut so that all of them take `room` at most.
int CommonCap(std::vector<int> wanted, int room) {
    std::sort(wanted.begin(), wanted.end());
    int used = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const int left = static_cast<int>(wanted.size() - i);
        const int cap = (room - used) / left;
        if (wanted[i] > cap) {
            return std::max(cap, 0);
        }
        used += wanted[i];
    }
    return wanted.empty() ? 0 : wanted.back();
}

// The viewport's width once the rows are laid out: a vertical scroll bar about to appear for
// them takes its width off.
int Room(QTreeView& list) {
    int room = list.viewport()->width();
    const int rows = RowCount(list);
    const int rowHeight = rows > 0 ? list.visualRect(list.model()->index(0, 0)).height() : 0;
    const bool scrollBarComing = list.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                 list.verticalScrollBar()->isHidden() &&
                                 rowHeight * rows > list.viewport()->height();
    if (scrollBarComing) {
        room -= list.verticalScrollBar()->sizeHint().width();
    }
    return room;
}

// Cuts the columns not kept whole to one common width, so that all of them take `room` (in a
// narrow list the others may keep a sliver only); when the kept ones alone overflow it, every
// column is cut alike.
void CutToRoom(std::vector<int>& widths, int room, const std::vector<int>& keepWhole) {
    auto kept = [&](std::size_t column) {
        return std::find(keepWhole.begin(), keepWhole.end(), static_cast<int>(column)) !=
               keepWhole.end();
    };
    std::vector<int> others;
    int keptWidth = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        if (kept(column)) {
            keptWidth += widths[column];
        } else {
            others.push_back(widths[column]);
        }
    }
    const bool keepFits = keptWidth <= room;
    const int cap = keepFits ? CommonCap(others, room - keptWidth) : CommonCap(widths, room);
    for (std::size_t column = 0; column < widths.size(); ++column) {
        if (!keepFits || !kept(column)) {
            widths[column] = std::min(widths[column], cap);
        }
    }
}

void FitToRoom(QTreeView& list, std::vector<int> widths, const std::vector<int>& keepWhole,
               NarrowList narrow) {
    const int room = Room(list);
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (total <= room) {
        widths.back() += room - total;
    } else if (narrow == NarrowList::kCutColumns) {
        CutToRoom(widths, room, keepWhole);
        list.header()->setMinimumSectionSize(1);  // a sliver is all a narrow list can give
    }
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        list.setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
}

}  // namespace

void FitColumnsToContent(QTreeView& list, const std::vector<int>& keepWhole, NarrowList narrow) {
    if (ColumnCount(list) > 0) {
        FitToRoom(list, WantedWidths(list), keepWhole, narrow);
    }
}

void FitColumnsToSample(QTreeView& list, int sampleRows, const std::vector<int>& keepWhole) {
    if (ColumnCount(list) > 0) {
        FitToRoom(list, SampledWidths(list, sampleRows), keepWhole, NarrowList::kCutColumns);
    }
}

}  // namespace lunvex
