#pragma once

#include "shell/list/QXBaseTableViewCell.h"

class Label;
class QXMenuImageView;

// A friend in the friend picker: the base user row (avatar, timeline) with the
// nickname, the tags above it, and the gender icon and city below it.
class CachedFriendsListCell : public QXBaseTableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;

    explicit CachedFriendsListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~CachedFriendsListCell() override;

    /// 70 for a user, else the base's answer.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Fills the row from a user item; other items change nothing.
    void setObject(const TableItemPtr& object) override;

    /// "标签:" with the tags separated by blanks, "标签:..." without tags.
    [[nodiscard]] static QString tagsText(const QString& tags);
    /// The gender icon's image: male for 1, female for 0, none otherwise.
    [[nodiscard]] static QString genderImage(int gender);

    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* tagsLabel() const { return m_myTags; }
    [[nodiscard]] Label* cityLabel() const { return m_myCity; }
    [[nodiscard]] QXMenuImageView* genderView() const { return m_myGender; }

private:
    QXMenuImageView* m_myGender = nullptr;
    Label* m_myName = nullptr;
    Label* m_myTags = nullptr;
    Label* m_myCity = nullptr;
};
