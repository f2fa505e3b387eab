#pragma once

#include "people/shake/QXShareCardRequestDelegate.h"
#include "shell/base/QXViewController.h"

#include <QImage>

class Button;
class Label;
class QLabel;
class QXShareCardRequestHandler;
class Switch;
class UrlImageView;

// "分享咕名片": a small card of the member (avatar and nickname on the card picture)
// that "分享" posts, as a picture, to the micro-blog account the member signed in
// with; the server posts it through the account's binding. Other accounts have no
// micro-blog to post to and are told "出错了,请反馈.".
//
// The card is drawn as it stands at the tap: the avatar is in it only if it has loaded
// by then. Success pops the screen; a failure keeps it.
class ShareCardViewController : public QXViewController, public QXShareCardRequestDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("分享咕名片");
    static inline const QString kDescription = QStringLiteral(
        "每个人都会经过无数个十字路口,有缘的人相遇了,缘尽的人分离了.我在duv,你在哪里?");
    static inline const QString kFollowText = QStringLiteral("    关注duv");
    static inline const QString kShareTitle = QStringLiteral("分享");
    static inline const QString kSharingText = QStringLiteral("正在分享名片...");
    static inline const QString kNoMicroBlogText = QStringLiteral("出错了,请反馈.");
    static inline const QString kSucceededTitle = QStringLiteral("成功");
    static inline const QString kSucceededText = QStringLiteral("分享名片成功");
    static inline const QString kFailedTitle = QStringLiteral("错误");
    static inline const QString kFailedText = QStringLiteral("服务器或网络错误");
    static constexpr QRect kCardFrame { 10, 38, 300, 100 };

    explicit ShareCardViewController(QWidget* parent = nullptr);
    ~ShareCardViewController() override;

    [[nodiscard]] QWidget* cardView() const { return m_cardView; }
    [[nodiscard]] UrlImageView* iconView() const { return m_iconView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* descriptionLabel() const { return m_descView; }
    [[nodiscard]] Switch* followSwitch() const { return m_followSwitch; }
    [[nodiscard]] Button* shareButton() const { return m_shareButton; }
    /// The card as it is posted: cardView drawn opaque at the screen's pixel ratio.
    [[nodiscard]] QImage renderCard() const;
    /// Whether a post is under way (a second tap meanwhile is ignored).
    [[nodiscard]] bool isSharing() const { return m_sharing; }

    /// The "分享" button.
    void share();

    void requestHandlerDidFinishShareCardRequest(
        QXShareCardRequestHandler* handler, const QJsonValue& reply) override;
    void requestHandlerDidFailShareCardRequest(
        QXShareCardRequestHandler* handler, const QXError& error) override;

protected:
    void viewDidLoad() override;
    /// The card was shared; the alert has been shown. Pops the screen.
    virtual void didShare();

private:
    void setupCard();
    void setupText();
    void setupFollow();
    void setupButton();

    QWidget* m_cardView = nullptr;
    QLabel* m_backView = nullptr;
    UrlImageView* m_iconView = nullptr;
    Label* m_nameLabel = nullptr;
    Label* m_descView = nullptr;
    QWidget* m_switchView = nullptr;
    Switch* m_followSwitch = nullptr;
    Button* m_shareButton = nullptr;
    QXShareCardRequestHandler* m_requestHandler = nullptr;
    bool m_sharing = false;
};
