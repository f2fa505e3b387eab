/*
 * Serves each TableSection's items as that section's rows. Every section and row index is
 * bounds-checked, so a bad path yields zero rows, null or an empty title.
 */
#include "platform/framework/table/SectionDataSource.h"

SectionDataSource::SectionDataSource(QObject* parent)
    : TableDataSource(parent)
{ }

SectionDataSource::SectionDataSource(const QList<TableSection>& sections, QObject* parent)
    : TableDataSource(parent)
    , m_sections(sections)
{ }

SectionDataSource::~SectionDataSource() = default;

int SectionDataSource::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return 0;
    return int(m_sections.at(section).items.size());
}

TableItemPtr SectionDataSource::objectForRowAtIndexPath(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= m_sections.size())
        return nullptr;
    const QList<TableItemPtr>& items = m_sections.at(indexPath.section).items;
    if (indexPath.row < 0 || indexPath.row >= items.size())
        return nullptr;
    return items.at(indexPath.row);
}

IndexPath SectionDataSource::indexPathForObject(const TableItemPtr& object) const
{
    if (!object)
        return {};
    // Scans the sections in order and returns the first match, so an item listed in two sections
    // maps to the earlier one; a null or absent item gives an invalid path.
    for (int section = 0; section < m_sections.size(); ++section) {
        const qsizetype row = m_sections.at(section).items.indexOf(object);
        if (row >= 0)
            return { section, int(row) };
    }
    return {};
}

QString SectionDataSource::titleForHeaderInSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return {};
    return m_sections.at(section).title;
}
