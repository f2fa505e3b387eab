#pragma once

#include "core/model/QXUser.h"
#include "platform/base/WeakDelegate.h"

#include <QWidget>

class Button;
class EncounterUserViewDelegate;
class Label;
class QLabel;
class QXLinkLabel;
class UrlImageView;

// The card of a user met by shaking (260 x 130): avatar, signature, nickname, gender
// and city under a frame that links to the profile, and the buttons "聊天" and
// "加为好友" that report to the delegate (not owned). Each fill sets every field, so
// nothing of the previous user stays.
class EncounterUserView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize { 260, 130 };
    static inline const QString kChatTitle = QStringLiteral("聊天");
    static inline const QString kAddFriendTitle = QStringLiteral("加为好友");
    static inline const QString kInvitedTitle = QStringLiteral("已经邀请");

    explicit EncounterUserView(QWidget* parent = nullptr);
    ~EncounterUserView() override;

    void setDelegate(EncounterUserViewDelegate* delegate) { m_delegate.reset(delegate); }
    [[nodiscard]] EncounterUserViewDelegate* delegate() const { return m_delegate.get(); }

    /// Fills the card from `user`.
    void setEncounterInfo(const QXUser& user);
    /// True: "已经邀请", disabled; false: "加为好友", enabled.
    void updateAddFriendButtonStatus(bool invited);

    [[nodiscard]] UrlImageView* userIcon() const { return m_userIcon; }
    [[nodiscard]] Label* userSignature() const { return m_userSignature; }
    [[nodiscard]] Label* userNickname() const { return m_userNickname; }
    [[nodiscard]] QLabel* genderIcon() const { return m_genderIcon; }
    [[nodiscard]] Label* cityLabel() const { return m_cityLabel; }
    [[nodiscard]] QXLinkLabel* link() const { return m_link; }
    [[nodiscard]] Button* chatButton() const { return m_chatButton; }
    [[nodiscard]] Button* addFriend() const { return m_addFriend; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Button* makeButton(const QString& title, const QRect& frame);

    UrlImageView* m_userIcon = nullptr;
    Label* m_userSignature = nullptr;
    Label* m_userNickname = nullptr;
    QLabel* m_genderIcon = nullptr;
    Label* m_cityLabel = nullptr;
    QXLinkLabel* m_link = nullptr;
    Button* m_chatButton = nullptr;
    Button* m_addFriend = nullptr;
    WeakDelegate<EncounterUserViewDelegate> m_delegate;
};
