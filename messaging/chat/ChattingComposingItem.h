#pragma once

#include "platform/framework/table/TableItem.h"

#include <QtGlobal>

// The peer is typing: shown as the last row of the conversation.
class ChattingComposingItem final : public TableItem
{
public:
    explicit ChattingComposingItem(qint64 userId)
        : m_userId(userId)
    { }

    [[nodiscard]] qint64 userId() const { return m_userId; }

private:
    qint64 m_userId = 0;
};
