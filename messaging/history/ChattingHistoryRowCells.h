#pragma once

#include "platform/framework/table/TableCell.h"

#include <QPointer>

class QLabel;
class QXConatinerButton;

// The rows of a history page: a message in its bubble beside the sender's avatar, and
// the day above a day's messages.
//
//   incoming                              outgoing
//   +----+ +-----------------+     +-----------------+ +----+
//   | av | |  text (<= 220)  |     |  text (<= 220)  | | av |
//   +----+ +-----------------+     +-----------------+ +----+
//   HH:mm                                               HH:mm
//   x 10, avatar 35, gap 2, bubble padding 16/10 around the text
class ChattingHistoryMessageCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kTextWidth = 220;
    static constexpr int kMinimumHeight = 60;

    explicit ChattingHistoryMessageCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ChattingHistoryMessageCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] QString contentText() const;
    [[nodiscard]] QString timeText() const;
    [[nodiscard]] QRect bubbleFrame() const;

private:
    void onAvatarTapped();

    QPointer<QXConatinerButton> m_avatar;
    QLabel* m_time = nullptr;
    QWidget* m_bubble = nullptr;
    QLabel* m_content = nullptr;
    qint64 m_userId = 0;
};

class ChattingHistoryDateCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;

    explicit ChattingHistoryDateCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ChattingHistoryDateCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    [[nodiscard]] QString dateText() const;

private:
    QLabel* m_label = nullptr;
};
