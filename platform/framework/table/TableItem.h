#pragma once

#include <QVariant>
#include <QVariantMap>
#include <memory>

// The object one row shows. Data sources hold their rows as shared items and map each
// item's class to a cell class; a cell shows whatever item it is handed. Items are not
// copied: a row keeps its identity while the list is rebuilt around it.
class TableItem
{
public:
    TableItem();
    TableItem(const TableItem&) = delete;
    TableItem& operator=(const TableItem&) = delete;
    virtual ~TableItem();

    /// Free context for the screen that made the row.
    [[nodiscard]] const QVariant& userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant& info) { m_userInfo = info; }

    /// Writes the item's archivable fields into `coder` (keyed values); subclasses add theirs
    /// after the base's.
    virtual void encode(QVariantMap& coder) const;
    /// Reads back what encode() wrote; keys that are missing leave the field as it is.
    virtual void decode(const QVariantMap& coder);

private:
    QVariant m_userInfo;
};

using TableItemPtr = std::shared_ptr<TableItem>;
