#pragma once

#include "core/model/QXMedia.h"
#include "core/model/QXThirdPart.h"
#include "core/server/QXMediaRequestHandler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class MicroBlogShareFlow;
class QWidget;

// A medium's sharing, for its detail screen: the sheet of "新浪微博分享", "腾讯微博分享"
// and "短信分享". A micro-blog share binds first where needed (MicroBlogShareFlow); a
// text share presents the composer with the medium's text, a photo's once its short
// address is in. The loading indicator and the alerts belong to the screen. A child of
// the screen; its request handler is its own.
class MediaDetailSharing final : public QObject, public QXMediaRequestDelegate
{
    Q_OBJECT

public:
    // The sheet's buttons, by index.
    enum ShareButton : int { ShareSina = 0, ShareTencent = 1, ShareMessage = 2, ShareCancel = 3 };
    /// The medium as the screen holds it now (null before it is loaded).
    using MediumSource = std::function<QXMediaPtr()>;

    static inline const QString kProcessingMessage = QStringLiteral("正在处理请求...");
    static inline const QString kBindFailed = QStringLiteral("绑定第三方帐户失败, 请重试!");

    MediaDetailSharing(QWidget* screen, qint64 mediaId, MediumSource medium);
    ~MediaDetailSharing() override;

    void showSheet();
    /// The sheet's answer.
    void choose(int index);
    /// Made with the first answer.
    [[nodiscard]] MicroBlogShareFlow* shareFlow() const { return m_shareFlow; }

    /// The texts a text message shares a medium with.
    [[nodiscard]] static QString feelingMessage(const QString& body);
    [[nodiscard]] static QString wallPostMessage(const QString& body);
    [[nodiscard]] static QString photoMessage(const QString& body, const QString& shortUrl);

    // QXMediaRequestDelegate
    void requestHandlerDidFinishMediaRequest(QXMediaRequestHandler* handler, qint64) override;
    void requestHandlerDidFailMediaRequest(
        QXMediaRequestHandler* handler, const QXError& error) override;

private:
    void shareTo(QXThirdPartType type);
    void presentComposer(const QString& message);
    [[nodiscard]] QXMediaRequestHandler* handler();

    QPointer<QWidget> m_screen;
    qint64 m_mediaId;
    MediumSource m_medium;
    MicroBlogShareFlow* m_shareFlow = nullptr;
    QXMediaRequestHandler* m_handler = nullptr;
};
