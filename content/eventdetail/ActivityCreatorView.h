#pragma once

#include "core/model/QXUser.h"

#include <QWidget>

class Label;
class QXConatinerButton;
class QXLinkLabel;
class QXMenuImageView;
class UrlImageView;

// The organiser at the top of an event's row, in a 300 x 40 frame:
//
//   +--------+ nickname (bold, a link to the profile)
//   | avatar | (g) age constellation level
//   +-----[b]+
//
// A tap on the avatar opens the organiser's profile. Every part is set again for each
// user, so a view filled twice keeps nothing of the first one.
class ActivityCreatorView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAvatarSide = 40;
    static constexpr int kAvatarQuality = 3;

    explicit ActivityCreatorView(QWidget* parent = nullptr);
    ~ActivityCreatorView() override;

    void setCreator(const QXUserPtr& creator);
    [[nodiscard]] qint64 userId() const { return m_userId; }

    /// Opens the organiser's profile.
    void onAvatarTapped();

    [[nodiscard]] QXConatinerButton* avatarButton() const { return m_myAvatar; }
    [[nodiscard]] UrlImageView* avatarView() const { return m_avatarView; }
    [[nodiscard]] QXMenuImageView* badgeView() const { return m_myBadge; }
    [[nodiscard]] QXLinkLabel* nameLink() const { return m_myName; }
    [[nodiscard]] QXMenuImageView* genderView() const { return m_myGenderIcon; }
    [[nodiscard]] Label* infoLabel() const { return m_myInfo; }

private:
    QXConatinerButton* m_myAvatar;
    UrlImageView* m_avatarView;
    QXMenuImageView* m_myBadge;
    QXLinkLabel* m_myName;
    QXMenuImageView* m_myGenderIcon;
    Label* m_myInfo;
    qint64 m_userId = 0;
};
