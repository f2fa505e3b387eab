#pragma once

#include "platform/framework/table/TableTextItem.h"

// A text row that is checked or not; its cell shows the check mark while it is.
class QXTableCheckmarkItem final : public TableTextItem
{
public:
    QXTableCheckmarkItem();
    ~QXTableCheckmarkItem() override;

    [[nodiscard]] static std::shared_ptr<QXTableCheckmarkItem> itemWithText(
        const QString& text, bool checked = false);

    [[nodiscard]] bool isChecked() const { return m_isChecked; }
    void setIsChecked(bool checked) { m_isChecked = checked; }
    void toggle() { m_isChecked = !m_isChecked; }

private:
    bool m_isChecked = false;
};
