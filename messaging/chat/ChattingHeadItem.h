#pragma once

#include "platform/framework/table/TableItem.h"

#include <QtGlobal>

// The head row of a chat: links to the peer's profile and, once messages exist, to
// the whole history.
class ChattingHeadItem final : public TableItem
{
public:
    ChattingHeadItem(qint64 userId, qint64 recordCount)
        : m_userId(userId)
        , m_recordCount(recordCount)
    { }

    [[nodiscard]] qint64 userId() const { return m_userId; }
    /// How many messages the chat loaded.
    [[nodiscard]] qint64 recordCount() const { return m_recordCount; }

private:
    qint64 m_userId = 0;
    qint64 m_recordCount = 0;
};
