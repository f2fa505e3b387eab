#pragma once

#include "core/app/QXAccountType.h"
#include "core/binding/QXThirdpartBindDelegate.h"
#include "people/shake/QXShareCardRequestDelegate.h"
#include "platform/framework/image/UrlImageViewDelegate.h"
#include "shell/base/QXViewController.h"

#include <QImage>

class Button;
class Label;
class QLabel;
class QXShareCardRequestHandler;
class QXThirdpartManager;
class Switch;
class UrlImageView;

// "分享咕名片": a small card of the member (avatar and nickname on the card picture)
// that "分享" posts, as a picture, to the micro-blog account the member signed in
// with. A micro-blog account that is no longer bound is bound again first. Other
// accounts have no micro-blog to post to and are told "出错了,请反馈.".
//
// The card is drawn once the avatar has loaded (or failed to), so it never goes out
// without the picture that was on its way. Success pops the screen; a failure keeps it.
class ShareCardViewController : public QXViewController,
                                public QXShareCardRequestDelegate,
                                public QXThirdpartBindDelegate,
                                public UrlImageViewDelegate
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
    static inline const QString kBindFailedText = QStringLiteral("绑定第三方帐户失败");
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
    /// Whether a share is under way (binding, waiting for the avatar or posting).
    [[nodiscard]] bool isSharing() const { return m_sharing; }

    /// The "分享" button.
    void share();

    void requestHandlerDidFinishShareCardRequest(
        QXShareCardRequestHandler* handler, const QJsonValue& reply) override;
    void requestHandlerDidFailShareCardRequest(
        QXShareCardRequestHandler* handler, const QXError& error) override;
    void bindDidFinish(const QXThirdPartPtr& thirdpart) override;
    void bindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) override;
    void imageViewDidLoadImage(UrlImageView* view, const QImage& image) override;
    void imageViewDidFailLoad(UrlImageView* view, const NetError& error) override;

protected:
    void viewDidLoad() override;
    /// The card was shared; the alert has been shown. Pops the screen.
    virtual void didShare();

private:
    void setupCard();
    void setupText();
    void setupFollow();
    void setupButton();
    void postWhenAvatarReady();
    void post();

    QWidget* m_cardView = nullptr;
    QLabel* m_backView = nullptr;
    UrlImageView* m_iconView = nullptr;
    Label* m_nameLabel = nullptr;
    Label* m_descView = nullptr;
    QWidget* m_switchView = nullptr;
    Switch* m_followSwitch = nullptr;
    Button* m_shareButton = nullptr;
    QXShareCardRequestHandler* m_requestHandler = nullptr;
    QXThirdpartManager* m_binder = nullptr;
    QXAccountType m_sharingType = QXAccountTypeAnonymous;
    bool m_sharing = false;
    bool m_waitingForAvatar = false;
};
