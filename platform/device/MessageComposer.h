#pragma once

#include "platform/kit/Screen.h"

#include <QStringList>

class Button;
class Label;
class QLineEdit;
class QPlainTextEdit;
class TextMessageSender;

// The system's text-message composer: recipients (numbers or addresses, separated by
// commas) above the message, "取消" and "发送" in the bar. Sending hands the text to
// the shared TextMessageSender; the composer then reports how it ended through
// finished() and does not close itself (its owner dismisses it).
//
// Where no sender is installed, canSendText() is false and no composer should be
// opened: one opened all the same reports a failed send.
class MessageComposer : public Screen
{
    Q_OBJECT

public:
    enum class Result { Cancelled, Sent, Failed };
    Q_ENUM(Result)

    explicit MessageComposer(QWidget* parent = nullptr);
    ~MessageComposer() override;

    /// The carrier in use (not owned); null: this device cannot send text.
    [[nodiscard]] static TextMessageSender* sender();
    static void setSender(TextMessageSender* sender);
    /// Whether a composer can send anything here.
    [[nodiscard]] static bool canSendText();

    [[nodiscard]] QStringList recipients() const;
    void setRecipients(const QStringList& recipients);
    [[nodiscard]] QString body() const;
    void setBody(const QString& body);

    /// The bar's buttons.
    void cancel();
    void send();

    [[nodiscard]] QLineEdit* recipientsField() const { return m_recipients; }
    [[nodiscard]] QPlainTextEdit* bodyField() const { return m_body; }
    [[nodiscard]] Button* sendButton() const { return m_sendButton; }

signals:
    void finished(MessageComposer::Result result);

protected:
    /// How the composer ended, once per composer; emits finished(). Subclasses that
    /// are their own delegate override it and call the base.
    virtual void didFinishWithResult(Result result);
    void resizeEvent(QResizeEvent* event) override;

private:
    void end(Result result);
    void updateSendButton();

    Label* m_toLabel = nullptr;
    QLineEdit* m_recipients = nullptr;
    QPlainTextEdit* m_body = nullptr;
    Button* m_sendButton = nullptr;
    bool m_ended = false;
};
