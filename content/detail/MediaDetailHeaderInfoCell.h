#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/table/TableCell.h"

class Label;
class QXMenuImageView;
class UrlImageView;

// The creator of a medium at the top of its detail screen:
//
//   [avatar] nickname (bold)
//   [  [bdg] (g)  age constellation level
//
// Every part is set for each user: a reused row keeps nothing of the previous one.
class MediaDetailHeaderInfoCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 55;
    static constexpr int kAvatarQuality = 2;

    explicit MediaDetailHeaderInfoCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~MediaDetailHeaderInfoCell() override;

    /// 55 for a user, else the base's answer.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Fills the row from a user row; other items change nothing.
    void setObject(const TableItemPtr& object) override;

    /// "age constellation level", each part only when the user has it.
    [[nodiscard]] static QString infoText(const QXUser& user);
    /// The golden badge for advanced authentication, else the silver one for primary,
    /// else none.
    [[nodiscard]] static QString badgeImage(const QXUser& user);

    [[nodiscard]] UrlImageView* avatarView() const { return m_myAvatar; }
    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* infoLabel() const { return m_myInfo; }
    [[nodiscard]] QXMenuImageView* genderView() const { return m_myGender; }
    [[nodiscard]] QXMenuImageView* badgeView() const { return m_myBadge; }

private:
    UrlImageView* m_myAvatar;
    Label* m_myName;
    Label* m_myInfo;
    QXMenuImageView* m_myGender;
    QXMenuImageView* m_myBadge;
};
