/*
 * The list of sections is this source's only state. numberOfSections follows its size, so an empty
 * list has no sections at all.
 */
#pragma once

#include "platform/framework/table/TableDataSource.h"
#include "platform/framework/table/TableSection.h"

#include <QList>

// Rows in sections, each with its title (shown as the section's header when not empty).
class SectionDataSource : public TableDataSource
{
    Q_OBJECT

public:
    explicit SectionDataSource(QObject* parent = nullptr);
    explicit SectionDataSource(const QList<TableSection>& sections, QObject* parent = nullptr);
    ~SectionDataSource() override;

    [[nodiscard]] const QList<TableSection>& sections() const { return m_sections; }
    // Mutable access and setSections() change rows and titles in place; nothing is signalled from
    // here.
    [[nodiscard]] QList<TableSection>& sections() { return m_sections; }
    void setSections(const QList<TableSection>& sections) { m_sections = sections; }

    [[nodiscard]] int numberOfSections() const override { return int(m_sections.size()); }
    [[nodiscard]] int numberOfRowsInSection(int section) const override;
    [[nodiscard]] TableItemPtr objectForRowAtIndexPath(const IndexPath& indexPath) const override;
    [[nodiscard]] IndexPath indexPathForObject(const TableItemPtr& object) const override;
    [[nodiscard]] QString titleForHeaderInSection(int section) const override;

private:
    QList<TableSection> m_sections;
};
