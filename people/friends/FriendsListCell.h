#pragma once

#include "shell/list/QXBaseTableViewCell.h"
#include "shell/list/QXRowDeleteControl.h"

#include <functional>

class Label;
class QXMenuImageView;
class Button;

// One user of a user list (friends, search results): the base user row (avatar, badge,
// timeline) with the nickname on the avatar's middle, the tags above it, gender and city
// below it and, at the right, how long ago the user was last seen, coloured by how
// active the user is. Every field is set for each user, so a reused row shows nothing
// of the previous one.
//
//        84                                    310
//   +----+-------------------------------------+
//   |avtr| 标签:tag tag                         |
//   |    | nickname                    3小时前 |
//   |    | (g) city                            |
//   +----+-------------------------------------+
//
// Rows that can be deleted show a "删除" button at the right while the list is being
// edited, or after a swipe to the left (a swipe to the right hides it again); its tap
// runs onDelete.
class FriendsListCell : public QXBaseTableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;
    /// How far a finger goes sideways for a swipe.
    static constexpr qreal kSwipeDistance = QXRowDeleteControl::kSwipeDistance;

    explicit FriendsListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~FriendsListCell() override;

    /// 70 for a user, else the base's answer.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Fills the row from a user item; other items change nothing.
    void setObject(const TableItemPtr& object) override;
    void prepareForReuse() override;

    /// The colour of the last-seen text for QXUser::activeStatus().
    [[nodiscard]] static QColor loginTimeColor(int activeStatus);

    /// Shows or hides the delete button; `onDelete` runs on its tap.
    void setDeleteButtonShown(bool shown, std::function<void()> onDelete = {});
    [[nodiscard]] bool isDeleteButtonShown() const;
    /// Lets a swipe to the left show the delete button, whose tap runs `onDelete`; an
    /// empty function: no swiping.
    void setSwipeToDelete(std::function<void()> onDelete);
    [[nodiscard]] Button* deleteButton() const { return m_delete->button(); }

    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* tagsLabel() const { return m_myTags; }
    [[nodiscard]] Label* cityLabel() const { return m_myCity; }
    [[nodiscard]] Label* loginTimeLabel() const { return m_myLoginTime; }
    [[nodiscard]] QXMenuImageView* genderView() const { return m_myGender; }

private:
    QXMenuImageView* m_myGender = nullptr;
    Label* m_myName = nullptr;
    Label* m_myTags = nullptr;
    Label* m_myCity = nullptr;
    Label* m_myLoginTime = nullptr;
    QXRowDeleteControl* m_delete = nullptr;
};
