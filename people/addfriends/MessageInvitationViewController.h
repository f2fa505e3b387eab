#pragma once

#include "people/addfriends/MessageInvitationDelegate.h"
#include "platform/device/MessageComposer.h"
#include "platform/base/WeakDelegate.h"

#include <memory>

// The text-message composer filled with the invitation to the service under the
// sender's name and ending with the download link. However it ends (sent, cancelled,
// failed) it closes; only a sent message is told to the delegate.
class MessageInvitationViewController final : public MessageComposer
{
    Q_OBJECT

public:
    static inline const QString kDownloadLink = QStringLiteral("http://t.duv.cn/d");
    static inline const QString kCannotSendMessage = QStringLiteral("您的设备不支持发送文字信息！");

    /// No recipients; the signed-in member's nickname as the sender.
    explicit MessageInvitationViewController(QWidget* parent = nullptr);
    MessageInvitationViewController(
        const QString& ownerName, const QStringList& recipients, QWidget* parent = nullptr);
    ~MessageInvitationViewController() override;

    /// The invitation under `ownerName` (put in as it is), the link at its end.
    [[nodiscard]] static QString invitationText(const QString& ownerName);

    /// The route's composer, or null after telling the member that this device cannot
    /// send text.
    [[nodiscard]] static std::unique_ptr<MessageInvitationViewController> createForRoute();

    [[nodiscard]] MessageInvitationDelegate* messageDelegate() const
    {
        return m_messageDelegate.get();
    }
    void setMessageDelegate(MessageInvitationDelegate* delegate)
    {
        m_messageDelegate.reset(delegate);
    }

protected:
    void didFinishWithResult(Result result) override;

private:
    WeakDelegate<MessageInvitationDelegate> m_messageDelegate;
};
