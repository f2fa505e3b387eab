#pragma once

#include "shell/friends/CachedFriendsListCell.h"

class QXMenuImageView;

// A friend in the invitation picker: the friend row with a mark at its right end.
class ActivityInviteFriendsCell final : public CachedFriendsListCell
{
    Q_OBJECT

public:
    static inline const QString kSelectedImage = QStringLiteral("user-selected.png");
    static inline const QString kUnselectedImage = QStringLiteral("user-unSelected.png");

    explicit ActivityInviteFriendsCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ActivityInviteFriendsCell() override;

    /// 70 for a picker row, else the base's answer.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Fills the row from a QXSelectedObject; other items change nothing.
    void setObject(const TableItemPtr& object) override;
    void setCellSelected(bool selected);

    [[nodiscard]] QXMenuImageView* selectedImage() const { return m_selectedImage; }
    [[nodiscard]] bool isCellSelected() const { return m_selected; }

private:
    QXMenuImageView* m_selectedImage = nullptr;
    bool m_selected = false;
};
