#pragma once

#include "core/server/QXUserRequestHandler.h"
#include "publishing/compose/QXPostController.h"

#include <QPointer>

// The report of a user: a preset text the member may change, sent with "完成" to the
// user's review endpoint. Sent, a note says so and the screen goes; refused, a note says
// so and the screen stays with the text, so the member can send again.
class ProfileReportComposeController final : public QXPostController, public QXUserRequestDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("举报");
    static inline const QString kPresetText = QStringLiteral("我要举报此用户！");
    static inline const QString kTooLongMessage = QStringLiteral("你最多只能写140个字");
    static inline const QString kSendingMessage = QStringLiteral("正在处理中...");
    static inline const QString kSentTitle = QStringLiteral("举报");
    static inline const QString kSentMessage = QStringLiteral("举报成功!");
    static inline const QString kFailedTitle = QStringLiteral("注意");
    static inline const QString kFailedMessage = QStringLiteral("举报失败, 请重试!");

    /// `userId`: the reported user.
    explicit ProfileReportComposeController(qint64 userId, QWidget* parent = nullptr);
    ~ProfileReportComposeController() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }

    /// The back button: leaves without reporting.
    void cancel();
    /// The "完成" button.
    void report();

    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

protected:
    void viewDidLoad() override;

private:
    qint64 m_userId;
    QPointer<QXUserRequestHandler> m_userRequestHandler;
    bool m_sending = false;
};
