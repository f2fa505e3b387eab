#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/table/TableCell.h"
#include "shell/list/QXTopLineHiding.h"
#include "shell/style/QXConatinerButton.h"

class QXMenuIconView;
class QXMenuImageView;

// The base of every user row: the avatar frame (a touch opens the user's profile), the
// authentication badge on its corner and a thin timeline beside it. Subclasses add their
// labels right of the timeline, lay them out from myAvatar(), and call
// updateCellWithUser() from setObject() with the row's user.
class QXBaseTableViewCell : public TableCell, public QXTopLineHiding
{
    Q_OBJECT

public:
    /// The fixed tag of user, chat and media rows (nothing looks it up).
    static constexpr int kCellTag = 19840828;
    static constexpr qreal kRowHeight = 70;

    explicit QXBaseTableViewCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~QXBaseTableViewCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Shows `user`'s avatar and badge and stretches the timeline to `cellHeight`. A null
    /// user clears them (a reused row must not keep the previous user's picture).
    void updateCellWithUser(const QXUserPtr& user, qreal cellHeight);
    /// Hides the top line (the first row of a section).
    void hideCellTopLineView() override;

    /// The id of the user shown; 0 without one.
    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] QXConatinerButton* myAvatar() const { return m_myAvatar; }
    /// The avatar picture inside the frame; null before a user is shown.
    [[nodiscard]] QXMenuIconView* avatarImageView() const;
    [[nodiscard]] QXMenuImageView* badgeView() const { return m_myBadge; }
    [[nodiscard]] QWidget* verticalLine() const { return m_lineView1; }
    [[nodiscard]] QWidget* topLine() const { return m_lineView2; }

    void prepareForReuse() override;

protected:
    /// Opens the shown user's profile; nothing without a user.
    virtual void onAvatarTapped();

private:
    void clearAvatar();

    QXConatinerButton* m_myAvatar = nullptr;
    QWidget* m_lineView1 = nullptr;
    QWidget* m_lineView2 = nullptr;
    QXMenuImageView* m_myBadge = nullptr;
    QXMenuImageView* m_mySeparator = nullptr;
    qint64 m_userId = 0;
};
