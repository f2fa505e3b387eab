#pragma once

#include "platform/framework/table/TableCell.h"

class Button;

// The head row of a chat: "TA的资料" opens the peer's profile, "聊天记录" the whole
// history. Without messages only the profile button shows, across the row.
class ChattingHeadCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 50;

    explicit ChattingHeadCell(QWidget* parent = nullptr);
    ~ChattingHeadCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] Button* profileButton() const { return m_profileButton; }
    [[nodiscard]] Button* historyButton() const { return m_historyButton; }

    /// "qx://message/chat/history/<id>".
    [[nodiscard]] static QString historyUrl(qint64 userId);

private:
    void onProfileButtonTapped();
    void onHistoryButtonTapped();

    Button* m_profileButton = nullptr;
    Button* m_historyButton = nullptr;
    qint64 m_userId = 0;
};
