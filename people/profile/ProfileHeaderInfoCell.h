#pragma once

#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/table/TableCell.h"
#include "platform/kit/Button.h"
#include "shell/style/QXConatinerButton.h"

class Label;
class QXMenuImageView;

// The top of a profile: the background picture, the avatar, the badge and nickname,
// the gender icon, age, sign and level, and how long ago the user was last seen. On the
// member's own profile both pictures carry a "change" mark and are buttons. Every part
// is set again for each user shown, so a reused header never keeps the last user's
// picture, icon or badge.
class ProfileHeaderInfoCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 158;
    static constexpr int kBackgroundHeight = 117;
    static constexpr int kAvatarSize = 60;
    static constexpr int kBackgroundQuality = 6;
    static constexpr int kAvatarQuality = 3;

    explicit ProfileHeaderInfoCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ProfileHeaderInfoCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// The colour of the last-seen text for QXUser::activeStatus().
    [[nodiscard]] static QColor loginTimeColor(int activeStatus);
    /// "80后 天秤座 3级" with the parts the user has.
    [[nodiscard]] static QString infoText(const class QXUser& user);

    void setObject(const TableItemPtr& object) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

    [[nodiscard]] UrlImageView* backgroundImageView() const { return m_background; }
    /// Hidden until a user is shown.
    [[nodiscard]] QXConatinerButton* avatarButton() const { return m_avatar; }
    [[nodiscard]] UrlImageView* avatarImageView() const { return m_avatarImage; }
    /// Shown only on the own profile.
    [[nodiscard]] Button* changeBackgroundButton() const { return m_changeBackground; }
    [[nodiscard]] QXMenuImageView* badgeView() const { return m_badge; }
    [[nodiscard]] QXMenuImageView* genderView() const { return m_gender; }
    [[nodiscard]] Label* nameLabel() const { return m_name; }
    [[nodiscard]] Label* infoLabel() const { return m_info; }
    [[nodiscard]] Label* loginTimeLabel() const { return m_loginTime; }

private:
    void clear();
    void buildButtons();
    void showButtons(bool own, int gender, const QString& avatarPath);
    void onAvatarTapped();
    void onBackgroundTapped();

    UrlImageView* m_background = nullptr;
    QXMenuImageView* m_badge = nullptr;
    Label* m_name = nullptr;
    QXMenuImageView* m_gender = nullptr;
    Label* m_info = nullptr;
    Label* m_loginTime = nullptr;
    Button* m_changeBackground = nullptr;
    QXConatinerButton* m_avatar = nullptr;
    UrlImageView* m_avatarImage = nullptr;
    QXMenuImageView* m_avatarMark = nullptr;
    bool m_own = false;
};
