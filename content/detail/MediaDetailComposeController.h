#pragma once

#include "core/server/QXCommentRequestHandler.h"
#include "core/server/QXMediaRequestHandler.h"
#include "publishing/compose/QXPostController.h"

#include <QPointer>

// What the composers of a medium's detail share: the item they are about (a medium or
// a comment), back and "完成", the check of the text (not empty once trimmed, at most
// 140), one send at a time with "正在处理中..." up until the server answers, and the
// screen that opened them. A subclass says what goes out and what an answer means.
class MediaDetailComposeController : public QXPostController,
                                     public QXMediaRequestDelegate,
                                     public QXCommentRequestDelegate
{
    Q_OBJECT

public:
    /// What the composer is about.
    enum ItemKind : int { Medium = 0, Comment = 1 };

    static inline const QString kTooLongMessage = QStringLiteral("你最多只能写140个字");
    static inline const QString kSendingMessage = QStringLiteral("正在处理中...");

    ~MediaDetailComposeController() override;

    [[nodiscard]] qint64 itemId() const { return m_itemId; }
    [[nodiscard]] int mediaType() const { return m_mediaType; }
    /// The screen that opened the composer; not owned.
    [[nodiscard]] QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    /// The back button: leaves without sending.
    void cancel();
    /// The "完成" button: checks the text and sends it.
    void send();

    void requestHandlerDidFinishMediaRequest(QXMediaRequestHandler*, qint64) override;
    void requestHandlerDidFailMediaRequest(QXMediaRequestHandler*, const QXError&) override;
    void requestHandlerDidFinishCommentRequest(QXCommentRequestHandler*, qint64) override;
    void requestHandlerDidFailCommentRequest(QXCommentRequestHandler*, const QXError&) override;

protected:
    MediaDetailComposeController(qint64 itemId, int mediaType, int postType, QWidget* parent);

    [[nodiscard]] QXMediaRequestHandler* mediaHandler();
    [[nodiscard]] QXCommentRequestHandler* commentHandler();

    /// Sends the checked, trimmed text about the item.
    virtual void sendText(const QString& text) = 0;
    /// The server took it; the loading indicator is still up.
    virtual void didSend() = 0;
    /// The server refused it or could not be reached; the loading indicator is still up.
    virtual void didFail() = 0;
    /// The loading note while the text travels.
    [[nodiscard]] virtual QString sendingMessage() const { return kSendingMessage; }
    /// The answer to the send under way: ends it and calls didSend() or didFail().
    void finished(bool sent);

private:
    qint64 m_itemId;
    int m_mediaType;
    QPointer<QObject> m_delegate;
    QPointer<QXMediaRequestHandler> m_mediaHandler;
    QPointer<QXCommentRequestHandler> m_commentHandler;
    bool m_sending = false;
};
