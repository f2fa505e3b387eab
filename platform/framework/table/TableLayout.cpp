/*
 * Builds and queries the vertical geometry of a table's content. The table header height comes
 * first through reset(). Each appendSection() then stacks a section directly below the previous
 * one, recording absolute row tops, and finish() adds the footer to give the content height. The
 * queries binary-search the section tops and row tops, so they rely on those values never
 * decreasing as the build order lays them out. A section's bottom is the end of its last row;
 * nothing is kept for section footers.
 */
#include "platform/framework/table/TableLayout.h"

#include <algorithm>

void TableLayout::reset(qreal tableHeaderHeight)
{
    m_sections.clear();
    m_tableHeaderHeight = tableHeaderHeight;
    // Until a section is appended, the footer starts right under the table header. A layout with
    // no sections therefore gets a content height of header plus footer.
    m_footerTop = tableHeaderHeight;
    m_contentHeight = tableHeaderHeight;
}

void TableLayout::appendSection(qreal headerHeight, const std::vector<qreal>& rowHeights)
{
    Section section;
    // For example, with a table header of 44, a section header of 22 and rows of 44 and 44, the
    // section top is 44, its rows start at 66 and 110, and its bottom is 154.
    section.top = m_sections.empty() ? m_tableHeaderHeight : m_sections.back().bottom;
    section.headerHeight = headerHeight;
    section.rowHeights = rowHeights;
    section.rowTops.reserve(rowHeights.size());
    qreal y = section.rowsTop();
    for (const qreal height : rowHeights) {
        section.rowTops.push_back(y);
        y += height;
    }
    section.bottom = y;
    // Each section moves the footer's start down to its own bottom.
    m_footerTop = y;
    m_sections.push_back(std::move(section));
}

void TableLayout::finish(qreal tableFooterHeight)
{
    m_contentHeight = m_footerTop + tableFooterHeight;
}

int TableLayout::rowCount(int section) const
{
    // An out-of-range section gives 0 rather than failing, which lets contains() use it freely.
    if (section < 0 || section >= sectionCount())
        return 0;
    return int(m_sections.at(section).rowHeights.size());
}

bool TableLayout::contains(const IndexPath& indexPath) const
{
    return indexPath.section >= 0 && indexPath.section < sectionCount() && indexPath.row >= 0
        && indexPath.row < rowCount(indexPath.section);
}

qreal TableLayout::rowTop(const IndexPath& indexPath) const
{
    if (!contains(indexPath))
        return 0;
    return m_sections.at(indexPath.section).rowTops.at(indexPath.row);
}

qreal TableLayout::rowHeight(const IndexPath& indexPath) const
{
    if (!contains(indexPath))
        return 0;
    return m_sections.at(indexPath.section).rowHeights.at(indexPath.row);
}

int TableLayout::sectionAt(qreal y) const
{
    // The last section whose top is at or above y.
    const auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y,
        [](qreal value, const Section& section) { return value < section.top; });
    // No section starts at or above y, as inside the table header, so there is none.
    if (it == m_sections.begin())
        return -1;
    return int(std::distance(m_sections.begin(), it)) - 1;
}

IndexPath TableLayout::indexPathAt(qreal y) const
{
    const int index = sectionAt(y);
    if (index < 0)
        return {};
    const Section& section = m_sections.at(index);
    // Positions over the section header, or past its last row, belong to no row. A section without
    // rows has rowsTop equal to bottom, so it always returns here.
    if (y < section.rowsTop() || y >= section.bottom)
        return {};
    // The last row top at or above y is the row hit. For example, y 120 against tops 66 and 110
    // gives row 1.
    const auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), y);
    const int row = int(std::distance(section.rowTops.begin(), it)) - 1;
    if (row < 0)
        return {};
    return { index, row };
}

QList<IndexPath> TableLayout::rowsBetween(qreal top, qreal bottom) const
{
    QList<IndexPath> rows;
    if (bottom <= top)
        return rows;
    for (const int index : sectionsBetween(top, bottom)) {
        const Section& section = m_sections.at(index);
        const auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top);
        // The search starts at the row that contains top. For example, top 100 against tops 66 and
        // 110 starts at row 0, whose end at 110 still reaches past 100.
        int row = std::max(0, int(std::distance(section.rowTops.begin(), first)) - 1);
        for (; row < int(section.rowTops.size()); ++row) {
            const qreal rowTop = section.rowTops[row];
            if (rowTop >= bottom)
                break;
            // Rows of zero height are never returned, even when their top lies inside the band.
            if (rowTop + section.rowHeights[row] > top && section.rowHeights[row] > 0)
                rows.append({ index, row });
        }
    }
    return rows;
}

QList<int> TableLayout::sectionsBetween(qreal top, qreal bottom) const
{
    QList<int> sections;
    if (bottom <= top)
        return sections;
    // A band starting inside the table header gives -1 from sectionAt, so the scan starts at the
    // first section.
    for (int index = std::max(0, sectionAt(top)); index < sectionCount(); ++index) {
        const Section& section = m_sections.at(index);
        if (section.top >= bottom)
            break;
        // An empty section of zero height is counted when its top lies inside the band; otherwise
        // it would never overlap anything.
        if (section.bottom > top || (section.bottom == section.top && section.top >= top))
            sections.append(index);
    }
    return sections;
}
