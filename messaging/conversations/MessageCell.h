#pragma once

#include "shell/list/QXBaseTableViewCell.h"
#include "shell/list/QXRowDeleteControl.h"

#include <functional>

class Button;
class Label;
class QXBadgeView;

// One conversation: the base user row of the peer with, right of the avatar, the time
// of the latest message, the peer's name followed by that message (or a red "新消息"
// while some are unread), the peer's city, and at the right a badge with the unread
// count, or "邂逅" for a peer the member met lately. Every field is set for each row,
// so a reused row shows nothing of the previous one.
//
//        84                                      310
//   +----+-----------------------------------------+
//   |avtr| 2026-12-13 10:30                         |
//   |    | name  latest message / 新消息       (3) |
//   |    | city                                     |
//   +----+-----------------------------------------+
//
// A swipe to the left, or the list's edit mode, shows a "删除" button whose tap runs
// the row's delete action.
class MessageCell final : public QXBaseTableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;
    static constexpr int kRightEdge = 310;
    static constexpr qreal kSwipeDistance = QXRowDeleteControl::kSwipeDistance;
    static inline const QString kNewMessageText = QStringLiteral("新消息");
    static inline const QString kEncounterMark = QStringLiteral("邂逅");

    explicit MessageCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~MessageCell() override;

    /// 70 for a message, else the base's answer.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Fills the row from a message item; other items change nothing.
    void setObject(const TableItemPtr& object) override;
    void prepareForReuse() override;

    /// Shows or hides the delete button; `onDelete` runs on its tap.
    void setDeleteButtonShown(bool shown, std::function<void()> onDelete = {});
    [[nodiscard]] bool isDeleteButtonShown() const;
    /// Lets a swipe to the left show the delete button; an empty function: no swiping.
    void setSwipeToDelete(std::function<void()> onDelete);

    [[nodiscard]] Label* createTimeLabel() const { return m_myCreateTime; }
    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* descriptionLabel() const { return m_myDescription; }
    [[nodiscard]] Label* cityLabel() const { return m_myCity; }
    [[nodiscard]] QXBadgeView* markView() const { return m_myMark; }
    [[nodiscard]] Button* deleteButton() const { return m_delete->button(); }

private:
    void placeMark(const QString& title);
    /// Lays out the name and what follows it on its line within what the row leaves
    /// them: short of the badge and the 删除 button.
    void layoutNameLine();
    void fetchMissingUser(qint64 userId);

    Label* m_myCreateTime = nullptr;
    Label* m_myName = nullptr;
    Label* m_myDescription = nullptr;
    Label* m_myCity = nullptr;
    QXBadgeView* m_myMark = nullptr;
    QXRowDeleteControl* m_delete = nullptr;
    bool m_showsNewMessage = false; ///< "新消息" rather than the latest message
};
