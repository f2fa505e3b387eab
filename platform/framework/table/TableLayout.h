#pragma once

#include "platform/framework/table/IndexPath.h"

#include <QList>
#include <vector>

// The vertical geometry of a table's content, in content coordinates (0 = the top of
// the table header view): per section its header and the top and height of each row.
// Finding the rows within a band is a binary search, so long lists cost little to
// scroll.
class TableLayout final
{
public:
    struct Section
    {
        qreal top = 0;
        qreal headerHeight = 0;
        std::vector<qreal> rowTops; // absolute
        std::vector<qreal> rowHeights;
        qreal bottom = 0;

        [[nodiscard]] qreal rowsTop() const { return top + headerHeight; }
    };

    /// Starts over below a table header view of `headerHeight`.
    void reset(qreal tableHeaderHeight);
    /// Appends a section with its header height and row heights.
    void appendSection(qreal headerHeight, const std::vector<qreal>& rowHeights);
    /// Ends the content with a table footer view of `footerHeight`.
    void finish(qreal tableFooterHeight);

    [[nodiscard]] int sectionCount() const { return int(m_sections.size()); }
    [[nodiscard]] const Section& section(int index) const { return m_sections.at(index); }
    [[nodiscard]] int rowCount(int section) const;
    [[nodiscard]] bool contains(const IndexPath& indexPath) const;
    [[nodiscard]] qreal tableHeaderHeight() const { return m_tableHeaderHeight; }
    /// Where the table footer view starts.
    [[nodiscard]] qreal footerTop() const { return m_footerTop; }
    [[nodiscard]] qreal contentHeight() const { return m_contentHeight; }

    /// Top and height of a row; height 0 for a row that does not exist.
    [[nodiscard]] qreal rowTop(const IndexPath& indexPath) const;
    [[nodiscard]] qreal rowHeight(const IndexPath& indexPath) const;

    /// The row covering content position `y`; invalid over headers and empty space.
    [[nodiscard]] IndexPath indexPathAt(qreal y) const;
    /// Every row that overlaps [top, bottom), in order.
    [[nodiscard]] QList<IndexPath> rowsBetween(qreal top, qreal bottom) const;
    /// Every section that overlaps [top, bottom).
    [[nodiscard]] QList<int> sectionsBetween(qreal top, qreal bottom) const;

private:
    [[nodiscard]] int sectionAt(qreal y) const;

    std::vector<Section> m_sections;
    qreal m_tableHeaderHeight = 0;
    qreal m_footerTop = 0;
    qreal m_contentHeight = 0;
};
