#pragma once

#include "platform/framework/table/TableSubtitleItem.h"

// The load-more row at the end of a paged list. A tap makes the table's delegate ask the
// model for the next page; `isLoading` is set while that page travels and cleared when
// the load ends, whichever way it ends.
class TableMoreButtonItem : public TableSubtitleItem
{
public:
    TableMoreButtonItem();
    ~TableMoreButtonItem() override;

    [[nodiscard]] static std::shared_ptr<TableMoreButtonItem> itemWithText(const QString& text);

    [[nodiscard]] bool isLoading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }

private:
    bool m_loading = false;
};
